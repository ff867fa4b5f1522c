// Moving through the table, the deletion mark, appending, packing and emptying. With an index
// attached, positions count in key order and the index is kept in step.
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "file_io.h"
#include "table_internal.h"

using namespace ledrix::internal;

namespace {

constexpr size_t kBlockBytes = 64 * 1024;

int32_t Position(const TLedrix& t) { return HasIndex(t) ? t.ndxpos : t.recno; }

// Inserts the entry of the record just written (number `number`, key already in `entry`) into
// the sorted index, after every entry whose key, over the new key's length, is not greater.
// The entries after it move up by one, a block at a time. Returns the new entry's position.
int32_t InsertEntry(TLedrix& t, int32_t number) {
  const int entry_size = EntrySize(t);
  const int key_length = KeyLength(t);
  const size_t new_length = strnlen(t.entry.key, static_cast<size_t>(key_length));
  const int32_t per_block = std::max<int32_t>(1, static_cast<int32_t>(kBlockBytes / entry_size));
  std::vector<char> block;
  int32_t p = IndexCount(t);  // the free slot at the end
  while (p > 0) {
    MsgLoop();
    const int32_t first = std::max<int32_t>(0, p - per_block);
    const int32_t n = p - first;
    block.assign(static_cast<size_t>(n) * entry_size, 0);
    platform::ReadAt(t.hndx, EntryOffset(t, first), block.data(), block.size());
    int32_t i = n - 1;
    for (; i >= 0; --i) {
      const char* key = block.data() + static_cast<size_t>(i) * entry_size + 4;
      if (std::strncmp(t.entry.key, key, new_length) >= 0) break;
    }
    const int32_t moving = n - (i + 1);
    if (moving > 0) {
      platform::WriteAt(t.hndx, EntryOffset(t, first + i + 2),
                        block.data() + static_cast<size_t>(i + 1) * entry_size,
                        static_cast<size_t>(moving) * entry_size);
    }
    if (i >= 0) {
      p = first + i + 1;
      break;
    }
    p = first;
  }
  char image[4 + kKeyArea];
  PutI32(reinterpret_cast<uint8_t*>(image), number);
  std::memcpy(image + 4, t.entry.key, static_cast<size_t>(key_length));
  platform::WriteAt(t.hndx, EntryOffset(t, p), image, static_cast<size_t>(entry_size));
  t.entry.recno = number;
  return p;
}

}  // namespace

int32_t TLedrix::DB_reccount() {
  if (!isopen) return 0;
  DB_loadheader();
  return RecordCount(*this);
}

int32_t TLedrix::DB_recno() { return Position(*this); }

int16_t TLedrix::DB_deleted() { return deleted; }

void TLedrix::DB_delete() {
  deleted = 1;
  DB_write();
}

void TLedrix::DB_recall() {
  deleted = 0;
  DB_write();
}

int16_t TLedrix::DB_bof() { return Position(*this) == 0 ? 1 : 0; }

int16_t TLedrix::DB_eof() {
  return static_cast<int64_t>(Position(*this)) == static_cast<int64_t>(RecordCount(*this)) - 1
             ? 1
             : 0;
}

void TLedrix::DB_goto(int32_t n) {
  if (!isopen || n < 0 || n >= RecordCount(*this)) return;
  if (HasIndex(*this)) {
    recno = DB_read_index(n);
  } else {
    recno = n;
  }
  DB_read();
}

void TLedrix::DB_skip(int32_t k) {
  const int64_t target = static_cast<int64_t>(Position(*this)) + k;
  if (target < 0 || target > std::numeric_limits<int32_t>::max()) return;
  DB_goto(static_cast<int32_t>(target));
}

void TLedrix::DB_append() {
  if (!isopen) return;
  // The count is re-read under the writers' lock, so that two objects or programs appending
  // to the same table never write their records into the same slot.
  WriterLock lock(*this);
  DB_loadheader();
  const int32_t count = RecordCount(*this);
  if (count == std::numeric_limits<int32_t>::max()) return;
  recno = count;
  SetRecordCount(*this, count + 1);
  deleted = 0;
  DB_write();
  int32_t position = count;
  if (HasIndex(*this)) {
    make_index();
    position = InsertEntry(*this, count);
    SetIndexCount(*this, IndexCount(*this) + 1);
  }
  DB_saveheader();
  if (HasIndex(*this)) DB_goto(position);
}

void TLedrix::DB_pack() {
  if (!isopen) return;
  WriterLock lock(*this);
  DB_loadheader();
  const int32_t total = RecordCount(*this);
  const int64_t record_length = RecordLength(*this);
  const bool indexed = HasIndex(*this);
  std::optional<platform::RangeLock> index_lock;
  if (indexed) index_lock.emplace(hndx, 0, EntryOffset(*this, total));
  platform::RangeLock table_lock(hdbf, 0, RecordOffset(*this, total));

  // Compaction: the records not marked move down over the deleted ones, a block at a time;
  // nothing is written while no record has been dropped yet.
  const int32_t per_block =
      std::max<int32_t>(1, static_cast<int32_t>(kBlockBytes / std::max<int64_t>(1, record_length)));
  std::vector<uint8_t> block;
  int32_t kept = 0;
  for (int32_t first = 0; first < total; first += per_block) {
    const int32_t n = std::min(per_block, total - first);
    const int32_t got = ReadRecords(*this, first, n, block);
    int32_t out = 0;
    for (int32_t i = 0; i < got; ++i) {
      MsgLoop();
      const uint8_t* image = block.data() + static_cast<size_t>(i) * record_length;
      if (image[0] == '*') continue;
      if (out != i) {
        std::memmove(block.data() + static_cast<size_t>(out) * record_length, image,
                     static_cast<size_t>(record_length));
      }
      ++out;
    }
    if (out > 0 && (kept != first || out != got)) {
      platform::WriteAt(hdbf, RecordOffset(*this, kept), block.data(),
                        static_cast<size_t>(out) * record_length);
    }
    kept += out;
  }
  SetRecordCount(*this, kept);
  if (indexed) SetIndexCount(*this, kept);
  DB_saveheader();
  if (indexed) {
    RebuildIndex(*this, kept);
    platform::SetFileSize(hndx, EntryOffset(*this, kept));
  }
  // The file is shortened before the lock goes, so that a waiting writer appends after it.
  platform::SetFileSize(hdbf, RecordOffset(*this, kept));
  table_lock.Unlock();
  index_lock.reset();
  if (kept == 0) {
    recno = 0;
    ndxpos = 0;
  }
  DB_goto(0);
  DB_read();
}

int16_t TLedrix::DB_zap() {
  if (!isopen) return -1;
  uint8_t today[3];
  StampToday(today);
  WriterLock lock(*this);
  if (HasIndex(*this)) {
    platform::RangeLock index_lock(hndx, 0, kIndexHeader);
    SetIndexCount(*this, 0);
    ndxpos = 0;
    std::memcpy(ndxheader + 1, today, 3);
    platform::WriteAt(hndx, 0, ndxheader, sizeof ndxheader);
    platform::SetFileSize(hndx, kIndexHeader);
  }
  platform::RangeLock table_lock(hdbf, 0, HeaderLength(*this));
  std::memcpy(header + 1, today, 3);
  SetRecordCount(*this, 0);
  recno = 0;
  platform::WriteAt(hdbf, 0, header, static_cast<size_t>(HeaderLength(*this)));
  return static_cast<int16_t>(platform::SetFileSize(hdbf, HeaderLength(*this)));
}
