// A copy of the open index file in memory, for seeks. The copy is only used while the
// index file's stamp (identity, size, times of last change) is the one it was read under, so
// that every write to the file, by this object or another program, sends the next seek back to
// the file. It is read again only when the file has stood settled and unchanged since the seek
// before, so that seeks between appends never read the whole index.
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "file_io.h"
#include "table_internal.h"

namespace ledrix::internal {

namespace {

// Indexes larger than this are searched in the file.
constexpr int64_t kMaxCachedBytes = 64 << 20;

struct EntryCache {
  int handle = -1;
  platform::FileStamp last_seen;  // at the seek before
  bool seen = false;
  platform::FileStamp read_under;  // of the copy in `entries`
  bool valid = false;
  int entry_size = 0;
  int32_t count = 0;
  std::vector<char> bytes;  // the file: the header, then `count` entries
};

SpinLock cache_busy;
std::unordered_map<const TLedrix*, std::unique_ptr<EntryCache>>& Caches() {
  static auto* caches = new std::unordered_map<const TLedrix*, std::unique_ptr<EntryCache>>;
  return *caches;
}

EntryCache& CacheOf(const TLedrix& t) {
  SpinGuard guard(cache_busy);
  std::unique_ptr<EntryCache>& c = Caches()[&t];
  if (!c) c = std::make_unique<EntryCache>();
  return *c;
}

bool Describes(const EntryCache& c, const TLedrix& t, const platform::FileStamp& now) {
  return c.valid && c.handle == t.hndx && c.entry_size == EntrySize(t) &&
         platform::SameStamp(c.read_under, now);
}

// Reads the file into the copy; false when it changed meanwhile.
bool Fill(EntryCache& c, const TLedrix& t, const platform::FileStamp& now) {
  const int entry_size = EntrySize(t);
  if (entry_size <= 4 || now.size < kIndexHeader || now.size > kMaxCachedBytes) return false;
  const int64_t area = now.size - kIndexHeader;
  const int64_t count = (area + entry_size - 1) / entry_size;  // a part entry reads as zeros
  c.bytes.assign(static_cast<size_t>(kIndexHeader + count * entry_size), 0);
  if (platform::ReadAt(t.hndx, 0, c.bytes.data(), static_cast<size_t>(now.size)) !=
      static_cast<size_t>(now.size)) {
    return false;
  }
  platform::FileStamp after;
  if (!platform::GetFileStamp(t.hndx, &after) || !platform::SameStamp(after, now)) return false;
  c.handle = t.hndx;
  c.read_under = now;
  c.entry_size = entry_size;
  c.count = static_cast<int32_t>(count);
  c.valid = true;
  return true;
}

}  // namespace

const char* CachedEntries(const TLedrix& t, uint8_t* header, int32_t* count) {
  if (!HasIndex(t)) return nullptr;
  platform::FileStamp now;
  if (!platform::GetFileStamp(t.hndx, &now)) return nullptr;
  EntryCache& c = CacheOf(t);
  if (!Describes(c, t, now)) {
    c.valid = false;
    const bool steady = c.seen && c.handle == t.hndx && platform::SameStamp(c.last_seen, now);
    c.handle = t.hndx;
    c.last_seen = now;
    c.seen = true;
    if (!steady || !now.settled || !Fill(c, t, now)) {
      c.valid = false;
      c.bytes.clear();
      return nullptr;
    }
  }
  std::memcpy(header, c.bytes.data(), kIndexHeader);
  *count = c.count;
  return c.bytes.data() + kIndexHeader;
}

void DropEntryCache(const TLedrix& t) {
  SpinGuard guard(cache_busy);
  Caches().erase(&t);
}

}  // namespace ledrix::internal
