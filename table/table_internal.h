// SPDX-License-Identifier: MIT
// Internal helpers of the table library: the table and index header fields of an open object
// (on the layouts of dbase_format.h), the block-wise record and entry transfers, the checked
// header writes, and the lock that keeps the writers of one table apart.
//
// Failures: the helpers that write return false (or -1) with errno holding the system's reason;
// the clean-up after a failure keeps that reason (ErrnoKeeper).
#ifndef TABLE_TABLE_INTERNAL_H
#define TABLE_TABLE_INTERNAL_H

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dbase_format.h"
#include "ledrix.h"

namespace ledrix::internal {

using namespace ledrix::format;

constexpr size_t kPathSize = 80;    // path members, terminator included

// Table header fields of the open object.
inline int32_t RecordCount(const TLedrix& t) { return GetI32(t.header + 4); }
inline void SetRecordCount(TLedrix& t, int32_t n) { PutI32(t.header + 4, n); }
inline int HeaderLength(const TLedrix& t) { return GetU16(t.header + 8); }
inline int RecordLength(const TLedrix& t) { return GetU16(t.header + 10); }
inline char FieldType(const TLedrix& t, int i) {
  return static_cast<char>(t.header[32 + 32 * i + 11]);
}
inline int64_t RecordOffset(const TLedrix& t, int64_t recno) {
  return HeaderLength(t) + recno * RecordLength(t);
}

// Index header fields.
inline bool HasIndex(const TLedrix& t) { return t.ndxname[0] != '\0'; }
inline int32_t IndexCount(const TLedrix& t) { return GetI32(t.ndxheader + 4); }
inline void SetIndexCount(TLedrix& t, int32_t n) { PutI32(t.ndxheader + 4, n); }
inline int EntrySize(const TLedrix& t) { return GetU16(t.ndxheader + 8); }
inline int KeyLength(const TLedrix& t) { return EntrySize(t) - 4; }
inline const uint8_t* KeySpec(const TLedrix& t) { return t.ndxheader + 10; }
inline int64_t EntryOffset(const TLedrix& t, int64_t n) {
  return kIndexHeader + n * EntrySize(t);
}

// Keeps errno across the clean-up of a failed call, so that the caller sees the first reason.
class ErrnoKeeper {
 public:
  ErrnoKeeper() : saved_(errno) {}
  ~ErrnoKeeper() { errno = saved_; }
  ErrnoKeeper(const ErrnoKeeper&) = delete;
  ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

 private:
  int saved_;
};

// A short lock around the library's maps kept beside the objects (the standard mutex is not
// there on every target's library).
struct SpinLock {
  std::atomic_flag flag = ATOMIC_FLAG_INIT;
};
class SpinGuard {
 public:
  explicit SpinGuard(SpinLock& lock) : lock_(lock) {
    while (lock_.flag.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~SpinGuard() { lock_.flag.clear(std::memory_order_release); }
  SpinGuard(const SpinGuard&) = delete;
  SpinGuard& operator=(const SpinGuard&) = delete;

 private:
  SpinLock& lock_;
};

// Copies a path into an 80-byte member; false (and dst empty) when it does not fit.
bool CopyPath(char* dst, const char* src);

// Today's date as the three header bytes: year - 1900 (modulo 256), month, day.
void StampToday(uint8_t* date);

// Which files this object has written to since it opened them (DB_close writes their headers
// back only then: both when the table changed, the index header when only the index did).
// Kept beside the object, whose layout is fixed.
enum Changes : uint8_t { kTableChanged = 1, kIndexChanged = 2 };
void MarkChanged(const TLedrix& t, uint8_t what = kTableChanged | kIndexChanged);
uint8_t ChangesOf(const TLedrix& t);
// Forgets what this object changed in its index (the index was given up), or everything.
void ForgetIndexChanges(const TLedrix& t);
void ForgetObject(const TLedrix& t);

// Order points of the writers: what was written to the named files reaches the device before
// anything written after the call (platform::SyncFile). Each step that a later step relies on
// is synced before that step is written; see the header's "Durability" notes for the order of
// each operation. An object relaxed by DB_relax_sync skips the syncs of its record writes
// (`always` false); the reorganising steps pass `always`. False (errno) when the device
// failed.
enum SyncTarget : uint8_t { kSyncTable = 1, kSyncIndex = 2 };
bool SyncFiles(const TLedrix& t, uint8_t which, bool always = false);
// Whether DB_relax_sync relaxed this object; forgetting the object ends it.
bool IsRelaxed(const TLedrix& t);
void ForgetRelaxed(const TLedrix& t);

// Checks a key specification against the open table; gives the key length.
bool ValidKeySpec(const TLedrix& t, const uint8_t* key_fields, int* key_length);

// The state of an index header read from a file of `file_size` bytes, for the open table.
IndexState IndexHeaderState(const TLedrix& t, const uint8_t* ndx, int64_t file_size);

// Reads record images [first, first + count) into `buffer` (count * record length bytes).
// Returns the number of whole records read.
int32_t ReadRecords(const TLedrix& t, int32_t first, int32_t count, std::vector<uint8_t>& buffer);

// The image of the current record as DB_write stores it (deletion flag, then each field
// buffer at its width, a shorter text padded with zero bytes) into stage[record length].
void StageRecord(const TLedrix& t, uint8_t* stage);

// Bytes of one flat record of the open table (DB_DBFtoC / DB_CtoDBF): each field at its slot
// width and a zero byte.
size_t FlatRecordLength(const TLedrix& t);

// Builds the entries of records 0 .. count - 1 in record order, yielding once per record.
std::vector<char> BuildEntries(const TLedrix& t, int32_t count);

// Sorts `count` entries in memory by key, yielding at intervals.
void SortEntries(std::vector<char>& entries, int entry_size, int32_t count);

// Writes `count` entries at index position `first`, the last block first, so that a file that
// must grow does so (or fails) before any entry inside it changes. False on a failed write.
bool WriteEntries(const TLedrix& t, int32_t first, const char* entries, int32_t count);

// Rebuilds the index of the first `count` records (built, sorted, written after the header)
// and sets the index count in memory; the header on disk is not written. False on a failed
// write.
bool RebuildIndex(TLedrix& t, int32_t count);

// Rebuilds the index of the first `count` records as a reorganisation: the busy mark synced
// before any entry changes, the entries synced before the mark is cleared, the cleared header
// synced before it returns. False on a failed write or sync (the index stays marked busy
// wherever its entries may be wrong).
bool RebuildIndexDurably(TLedrix& t, int32_t count);

// Writes the current record image (StageRecord) at `recno`, without a sync. 0, or -1 (errno).
int16_t WriteRecord(TLedrix& t);

// Writes the in-memory index header, its state byte 0 (complete) or kIndexBusy (entries
// being changed). Writes the table header (header-length bytes). False on a failed write.
bool WriteIndexHeader(TLedrix& t, uint8_t state);
bool WriteTableHeader(TLedrix& t);

// Re-reads both headers. A header is taken from disk only when it has the open table's shape
// and passes the checks of a fresh open against the file's size (a pack in progress included);
// otherwise the in-memory copy stays, its count cut to what the file holds, and the result is
// false. Without `always_check` (readers) a header unchanged since this object's last look is
// not checked again, except its count against the file's size (another program may have
// shortened the file under an unchanged header).
bool ReloadHeaders(TLedrix& t, bool always_check = false);

// Finishes a pack that was interrupted after its records were copied to the file's tail (the
// header on `file` carries the marker, `header` is its copy): copies them back, writes the
// count and clears the marker, shortens the file. Under the writer's lock. False on a failed
// write (errno).
bool FinishPack(int file, uint8_t* header);

// The lock every writer of a table takes first, on the table header's bytes, so that appends,
// packs, empty-outs and closes of several objects or programs follow one another. Locks of one
// open file do not nest: the operations that take it call helpers that assume it is held.
class WriterLock {
 public:
  explicit WriterLock(const TLedrix& t);
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  ~WriterLock();

 private:
  int handle_;
  int64_t length_;
};

// The table's and (with `index`) the index's handles made writable: a table is opened for
// reading and reopened for writing by its first writer, before the writer takes its lock.
// False (errno) when the system refuses writing.
bool MakeWritable(TLedrix& t, bool table, bool index);

// For writers of the index alone: the table's handle made writable where the system allows,
// so that their lock on the table's header keeps other writers out (a handle that may only
// read takes a shared lock, which keeps out the writers of the table but not each other).
void TryWritableTable(TLedrix& t);

// What a writer does first, under its WriterLock: re-reads the headers and finishes a pack that
// another writer left half done. 0, or -1 (a write failed, errno; also when the table may only
// be read and `writes_table`) or -2 (the header on disk is not a sound table header). A writer
// of the index alone (`writes_table` false) may work on a table that it may only read.
int16_t PrepareWrite(TLedrix& t, bool writes_table = true);

// The header of a new, empty table of `fields` (ended by the 0x0D element) into image[4128]:
// gives its length, or -1 for more than 127 fields or a record above 256 bytes.
int TableHeaderImage(const FIELD* fields, uint8_t* image);

// Builds a new index file at `path` for the open table (no index attached) on `key_fields`
// (6 bytes, checked by the caller) and attaches it. Under the writer's lock. 0, or -1 with
// nothing attached and no file left behind.
int16_t BuildIndexFile(TLedrix& t, const char* path, const uint8_t* key_fields);

}  // namespace ledrix::internal

#endif
