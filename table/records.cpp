// SPDX-License-Identifier: MIT
// Moving through the table, the deletion mark, appending, packing and emptying. With an index
// attached, positions count in key order and the index is kept in step.
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "file_io.h"
#include "file_map.h"
#include "table_internal.h"

using namespace ledrix::internal;

namespace {

constexpr size_t kBlockBytes = 64 * 1024;      // records moved per file call by a pack

int32_t Position(const TLedrix& t) { return HasIndex(t) ? t.ndxpos : t.recno; }

// Inserts the entry of the record just written (number `number`, key already in `entry`) into
// the sorted index, after every entry whose key, over the new key's length, is not greater:
// the place is found by halving (in a sorted index those entries come first), and the entries
// after it move up by one in a single move within the file. Gives the new entry's position;
// false on a failed write (errno). The slot at the end must already be in the file.
bool InsertEntry(TLedrix& t, int32_t number, int32_t* position) {
  const int entry_size = EntrySize(t);
  const int key_length = KeyLength(t);
  const size_t new_length = strnlen(t.entry.key, static_cast<size_t>(key_length));
  const int32_t count = IndexCount(t);  // the free slot is entry `count`
  MsgLoop();
  // The new key has no zero byte within its length, so comparing bytes stops where a
  // comparison of texts would.
  int32_t low = 0, high = count;  // the place lies in [low, high]
  char image[4 + kKeyArea];
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    std::memset(image, 0, sizeof image);  // zeros where the file has none
    platform::ReadAt(t.hndx, EntryOffset(t, middle), image, static_cast<size_t>(entry_size));
    if (std::memcmp(t.entry.key, image + 4, new_length) >= 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  const int32_t p = low;
  if (p < count && !platform::MoveWithin(t.hndx, EntryOffset(t, p), EntryOffset(t, p + 1),
                                         static_cast<int64_t>(count - p) * entry_size)) {
    return false;
  }
  PutI32(reinterpret_cast<uint8_t*>(image), number);
  std::memcpy(image + 4, t.entry.key, static_cast<size_t>(key_length));
  if (!platform::WriteAll(t.hndx, EntryOffset(t, p), image, static_cast<size_t>(entry_size))) {
    return false;
  }
  t.entry.recno = number;
  *position = p;
  return true;
}

// Scans records [0, total) for the first one marked deleted; total when none is.
int32_t FirstDeleted(const TLedrix& t, int32_t total, int32_t per_block) {
  std::vector<uint8_t> block;
  const size_t record_length = static_cast<size_t>(RecordLength(t));
  for (int32_t first = 0; first < total; first += per_block) {
    const int32_t n = std::min(per_block, total - first);
    const int32_t got = ReadRecords(t, first, n, block);
    for (int32_t i = 0; i < got; ++i) {
      if (block[static_cast<size_t>(i) * record_length] == '*') return first + i;
    }
  }
  return total;
}

}  // namespace

int32_t TLedrix::DB_reccount() {
  if (!isopen) return 0;
  DB_loadheader();
  return RecordCount(*this);
}

int32_t TLedrix::DB_recno() { return Position(*this); }

int16_t TLedrix::DB_deleted() { return deleted; }

int16_t TLedrix::DB_delete() {
  deleted = 1;
  return DB_write();
}

int16_t TLedrix::DB_recall() {
  deleted = 0;
  return DB_write();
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

int16_t TLedrix::DB_append() {
  if (!isopen || !MakeWritable(*this, true, true)) return -1;
  // The count is re-read under the writers' lock, so that two objects or programs appending
  // to the same table never write their records into the same slot.
  WriterLock lock(*this);
  if (const int16_t ready = PrepareWrite(*this); ready != 0) return ready;
  const int32_t count = RecordCount(*this);
  if (count == std::numeric_limits<int32_t>::max()) {
    errno = EFBIG;
    return -1;
  }
  const int32_t old_recno = recno;
  const bool indexed = HasIndex(*this);
  const int32_t index_count = indexed ? IndexCount(*this) : 0;
  // Puts everything back as it was: nothing beyond the counts is live, so the files are cut
  // back to them.
  auto undo = [&] {
    ErrnoKeeper keep;
    if (indexed) platform::SetFileSize(hndx, EntryOffset(*this, index_count));
    platform::SetFileSize(hdbf, RecordOffset(*this, count));
    SetRecordCount(*this, count);
    recno = old_recno;
    return static_cast<int16_t>(-1);
  };

  // The record goes beyond the count first; the count that makes it visible comes last, and
  // reaches the device only after the record (and the index's entries) did.
  recno = count;
  deleted = 0;
  if (WriteRecord(*this) != 0) return undo();
  int32_t position = count;
  if (!indexed && !SyncFiles(*this, kSyncTable)) return undo();
  if (indexed) {
    make_index();
    // The slot at the end is written first: a file that cannot grow fails here, before any
    // entry moves. While entries move, the header says so, so that a stop in the middle leaves
    // an index that is known to be incomplete.
    char image[4 + kKeyArea] = {};
    PutI32(reinterpret_cast<uint8_t*>(image), count);
    if (!platform::WriteAll(hndx, EntryOffset(*this, index_count), image,
                            static_cast<size_t>(EntrySize(*this)))) {
      return undo();
    }
    // The busy mark is on the device before any entry moves, the record with it.
    if (!WriteIndexHeader(*this, kIndexBusy) || !SyncFiles(*this, kSyncTable | kSyncIndex)) {
      return undo();
    }
    if (!InsertEntry(*this, count, &position) || !SyncFiles(*this, kSyncIndex)) {
      // The entries may be half moved: rebuilt from the records as they were.
      ErrnoKeeper keep;
      if (RebuildIndex(*this, index_count)) WriteIndexHeader(*this, 0);
      return undo();
    }
    SetIndexCount(*this, index_count + 1);
    if (!WriteIndexHeader(*this, 0)) {
      ErrnoKeeper keep;
      SetIndexCount(*this, index_count);
      return undo();
    }
  }
  SetRecordCount(*this, count + 1);
  if (!WriteTableHeader(*this) || !SyncFiles(*this, kSyncTable | kSyncIndex)) {
    ErrnoKeeper keep;
    if (indexed) {
      // The new entry goes again: the old entries are rebuilt and the count put back.
      SetIndexCount(*this, index_count);
      if (RebuildIndex(*this, index_count)) WriteIndexHeader(*this, 0);
    }
    SetRecordCount(*this, count);
    WriteTableHeader(*this);
    return undo();
  }
  MarkChanged(*this);
  if (indexed) DB_goto(position);
  return 0;
}

int16_t TLedrix::DB_pack() {
  if (!isopen || !MakeWritable(*this, true, true)) return -1;
  WriterLock lock(*this);
  if (const int16_t ready = PrepareWrite(*this); ready != 0) return ready;
  const int32_t total = RecordCount(*this);
  const int64_t record_length = RecordLength(*this);
  const bool indexed = HasIndex(*this);
  std::optional<platform::RangeLock> index_lock;
  if (indexed) index_lock.emplace(hndx, 0, EntryOffset(*this, total));
  platform::RangeLock table_lock(hdbf, 0, RecordOffset(*this, total));

  // The records before the first one marked stay where they are. The kept records after it
  // are copied, in order, beyond the count (invisible to every reader of the count); a marker
  // in the header then says that they are being copied back over the records from `from` on.
  // A stop before the marker leaves the table as it was; after it, whoever opens or writes the
  // table next copies them back again (FinishPack), which gives the same result.
  const int32_t per_block =
      std::max<int32_t>(1, static_cast<int32_t>(kBlockBytes / std::max<int64_t>(1, record_length)));
  const int32_t from = FirstDeleted(*this, total, per_block);
  std::vector<uint8_t> block;
  int32_t kept = from;
  for (int32_t i = 0; i < from; ++i) MsgLoop();
  if (from < total) {
    int32_t copied = 0;
    for (int32_t first = from; first < total; first += per_block) {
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
      if (out > 0 && !platform::WriteAll(hdbf, RecordOffset(*this, total + copied), block.data(),
                                         static_cast<size_t>(out) * record_length)) {
        ErrnoKeeper keep;
        platform::SetFileSize(hdbf, RecordOffset(*this, total));
        return -1;
      }
      copied += out;
    }
    // The copy is on the device before the marker that lets a later open copy it back.
    if (!SyncFiles(*this, kSyncTable, true)) {
      ErrnoKeeper keep;
      platform::SetFileSize(hdbf, RecordOffset(*this, total));
      return -1;
    }
    PutPackMarker(header, PackMarker{from, total, copied});
    if (!WriteTableHeader(*this) || !SyncFiles(*this, kSyncTable, true)) {
      ErrnoKeeper keep;
      ClearPackMarker(header);
      platform::SetFileSize(hdbf, RecordOffset(*this, total));
      return -1;
    }
    MarkChanged(*this);
    // From here the marker finishes the pack if this call cannot.
    if (!FinishPack(hdbf, header)) return -1;
    kept = RecordCount(*this);
  }
  if (indexed) {
    // The entries are rebuilt within the file's old length (kept <= total), then cut.
    if (!RebuildIndexDurably(*this, kept)) return -1;
    MarkChanged(*this, kIndexChanged);
    platform::SetFileSize(hndx, EntryOffset(*this, kept));
  }
  // The file is shortened before the lock goes, so that a waiting writer appends after it.
  platform::SetFileSize(hdbf, RecordOffset(*this, kept));
  if (!SyncFiles(*this, kSyncTable | kSyncIndex, true)) return -1;
  table_lock.Unlock();
  index_lock.reset();
  if (kept == 0) {
    recno = 0;
    ndxpos = 0;
  }
  DB_goto(0);
  DB_read();
  return 0;
}

int16_t TLedrix::DB_zap() {
  if (!isopen || !MakeWritable(*this, true, true)) return -1;
  uint8_t today[3];
  StampToday(today);
  WriterLock lock(*this);
  if (const int16_t ready = PrepareWrite(*this); ready != 0) return ready;
  // The table's count goes first: a stop after it leaves an index whose count is not the
  // table's, which is known to be stale.
  platform::RangeLock table_lock(hdbf, 0, HeaderLength(*this));
  const int32_t count = RecordCount(*this);
  std::memcpy(header + 1, today, 3);
  SetRecordCount(*this, 0);
  if (!WriteTableHeader(*this) || !SyncFiles(*this, kSyncTable, true)) {
    ErrnoKeeper keep;
    SetRecordCount(*this, count);
    WriteTableHeader(*this);
    return -1;
  }
  MarkChanged(*this);
  recno = 0;
  // The table's range stays locked to the end: it holds the writers' bytes too, and locks of
  // one open file do not nest.
  if (HasIndex(*this)) {
    platform::RangeLock index_lock(hndx, 0, kIndexHeader);
    SetIndexCount(*this, 0);
    ndxpos = 0;
    std::memcpy(ndxheader + 1, today, 3);
    if (!WriteIndexHeader(*this, 0)) return -1;
    platform::SetFileSize(hndx, kIndexHeader);
  }
  const int16_t result = static_cast<int16_t>(platform::SetFileSize(hdbf, HeaderLength(*this)));
  if (!SyncFiles(*this, kSyncTable | kSyncIndex, true)) return -1;
  return result;
}
