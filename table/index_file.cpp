// SPDX-License-Identifier: MIT
// The index file: a flat array of (record number, key) entries sorted by key after a 16-byte
// header. Building, reading, exchanging and sorting entries, and rebuilding from the table.
#include <algorithm>
#include <cstring>
#include <vector>

#include "file_io.h"
#include "file_map.h"
#include "table_internal.h"

using namespace ledrix::internal;

namespace {

// The one-entry buffer of get_index, shared by every object of the library.
char shared_entry[256 + 1];

bool InRange(const TLedrix& t, int32_t n) {
  return HasIndex(t) && n >= 0 && n < IndexCount(t);
}

// Copies a key specification (up to its zero byte, at most six bytes) into key_fields[6].
void CopyKeySpec(const char* keyspec, uint8_t* key_fields) {
  std::memset(key_fields, 0, 6);
  for (int k = 0; k < 6 && keyspec[k] != '\0'; ++k) key_fields[k] = static_cast<uint8_t>(keyspec[k]);
}

}  // namespace

void TLedrix::make_index() {
  std::memset(entry.key, 0, sizeof entry.key);
  int key_length = 0;
  if (!isopen || !ValidKeySpec(*this, KeySpec(*this), &key_length)) {
    std::memset(curkey, 0, sizeof curkey);
    return;
  }
  BuildKey(KeySpec(*this), fieldlen, [this](int f) { return fieldbuf[f]; }, entry.key);
  std::memcpy(curkey, entry.key, sizeof curkey);
}

int32_t TLedrix::DB_read_index(int32_t n) {
  if (!isopen || !InRange(*this, n)) return recno;
  std::memset(entry.key, 0, sizeof entry.key);
  uint8_t image[256] = {};
  const int entry_size = EntrySize(*this);
  platform::ReadAt(hndx, EntryOffset(*this, n), image, static_cast<size_t>(entry_size));
  entry.recno = GetI32(image);
  std::memcpy(entry.key, image + 4, static_cast<size_t>(entry_size - 4));
  ndxpos = n;
  std::memcpy(curkey, entry.key, sizeof curkey);
  return entry.recno;
}

char* TLedrix::get_index(int32_t n) {
  std::memset(shared_entry, 0, sizeof shared_entry);
  if (isopen && InRange(*this, n)) {
    platform::ReadAt(hndx, EntryOffset(*this, n), shared_entry,
                     static_cast<size_t>(EntrySize(*this)));
  }
  return shared_entry + 4;  // terminated after exactly the key length
}

void TLedrix::swap_index(int32_t a, int32_t b) {
  if (!isopen || !InRange(*this, a) || !InRange(*this, b) || !MakeWritable(*this, false, true)) {
    return;
  }
  TryWritableTable(*this);
  char first[256];
  char second[256];
  const size_t size = static_cast<size_t>(EntrySize(*this));
  if (platform::ReadAt(hndx, EntryOffset(*this, a), first, size) != size ||
      platform::ReadAt(hndx, EntryOffset(*this, b), second, size) != size) {
    return;  // an entry the file does not hold is not written back
  }
  if (platform::WriteAll(hndx, EntryOffset(*this, b), first, size) &&
      platform::WriteAll(hndx, EntryOffset(*this, a), second, size)) {
    MarkChanged(*this, kIndexChanged);
  }
}

void TLedrix::DB_index(int32_t lo, int32_t hi) {
  if (!isopen || !HasIndex(*this) || !MakeWritable(*this, false, true)) return;
  TryWritableTable(*this);
  lo = std::max<int32_t>(lo, 0);
  hi = std::min<int32_t>(hi, IndexCount(*this) - 1);
  if (lo >= hi) return;
  // The range is sorted in memory and written back: the same entries in key order as the
  // sort in the file gives (equal keys in no particular order).
  const int32_t count = hi - lo + 1;
  const int entry_size = EntrySize(*this);
  std::vector<char> entries(static_cast<size_t>(count) * entry_size, 0);
  MsgLoop();
  if (platform::ReadAt(hndx, EntryOffset(*this, lo), entries.data(), entries.size()) !=
      entries.size()) {
    return;  // entries the file does not hold are not sorted into it
  }
  SortEntries(entries, entry_size, count);
  if (WriteEntries(*this, lo, entries.data(), count)) MarkChanged(*this, kIndexChanged);
}

namespace ledrix::internal {

int16_t BuildIndexFile(TLedrix& t, const char* path, const uint8_t* key_fields) {
  int key_length = 0;
  if (!ValidKeySpec(t, key_fields, &key_length)) return -1;
  if (platform::FileExists(path)) platform::RemoveFile(path);
  platform::File file(platform::CreateTruncated(path));
  if (!file.IsOpen()) return -1;
  // Nothing of a failed build is left: no file, nothing attached.
  auto fail = [&] {
    ErrnoKeeper keep;
    file.Reset();
    platform::RemoveFile(path);
    t.ndxname[0] = '\0';
    t.hndx = 0;
    return static_cast<int16_t>(-1);
  };
  const int32_t count = RecordCount(t);
  std::memset(t.ndxheader, 0, sizeof t.ndxheader);
  PutU16(t.ndxheader + 8, 4 + key_length);
  SetIndexCount(t, count);
  std::memcpy(t.ndxheader + 10, key_fields, 6);
  t.hndx = static_cast<int16_t>(file.Get());
  // The header says "being built" until every entry is there: a stop (or a power cut) in the
  // middle leaves an index that is known to be incomplete. The new name is on the device
  // before the call returns.
  CopyPath(t.ndxname, path);  // attached for the syncs; detached again by a failure
  if (!RebuildIndexDurably(t, count) || !platform::SyncFolderOf(path)) return fail();
  file.Release();
  platform::MapForReading(t.hndx);
  MarkChanged(t, kIndexChanged);
  t.ndxpos = 0;
  t.recno = t.DB_read_index(0);
  t.DB_read();
  return 0;
}

}  // namespace ledrix::internal

int16_t TLedrix::DB_creat_index(char* path, char* keyspec) {
  if (keyspec == nullptr || keyspec[0] == '\0') return 0;
  if (!isopen || path == nullptr || strnlen(path, kPathSize) >= kPathSize) return -1;
  uint8_t key_fields[6];
  CopyKeySpec(keyspec, key_fields);
  int key_length = 0;
  if (!ValidKeySpec(*this, key_fields, &key_length)) return -1;

  // A table that already has an index gives it up first.
  if (HasIndex(*this)) {
    if (ChangesOf(*this) & kIndexChanged) WriteIndexHeader(*this, ndxheader[0]);
    ForgetIndexChanges(*this);
    platform::CloseFile(hndx);
    ndxname[0] = '\0';
    hndx = 0;
  }
  WriterLock lock(*this);
  if (PrepareWrite(*this, false) == -1) return -1;
  return BuildIndexFile(*this, path, key_fields);
}

int16_t TLedrix::DB_reindex() {
  if (!isopen || !HasIndex(*this)) return 1;
  if (!MakeWritable(*this, false, true)) return -1;
  TryWritableTable(*this);
  {
    WriterLock lock(*this);
    if (const int16_t ready = PrepareWrite(*this, false); ready != 0) return ready;
    const int32_t count = RecordCount(*this);
    platform::RangeLock index_lock(hndx, 0, EntryOffset(*this, IndexCount(*this)));
    platform::RangeLock table_lock(hdbf, 0, RecordOffset(*this, count));
    // The header on disk goes with the entries, so that the index opens again as it stands.
    // The entries are rewritten within the file (an attached index holds one per record).
    // Should the device fail in the middle, the index stays marked incomplete.
    MarkChanged(*this, kIndexChanged);
    if (!RebuildIndexDurably(*this, count)) return -1;
  }
  DB_goto(0);
  DB_read();
  return 0;
}
