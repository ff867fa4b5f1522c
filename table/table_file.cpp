// SPDX-License-Identifier: MIT
// Opening, creating and closing a table, and the header copies kept in memory.
#include <cstring>
#include <new>

#include "file_io.h"
#include "file_map.h"
#include "table_internal.h"

using namespace ledrix::internal;

namespace {

// Frees the field buffers and forgets the fields.
void DropFields(TLedrix& t) {
  for (int i = 0; i < 128; ++i) {
    delete[] t.fieldbuf[i];
    t.fieldbuf[i] = nullptr;
    t.fieldlen[i] = 0;
  }
  t.nfields = 0;
}

// Leaves the object closed after a failed open: nothing attached, no buffers.
int16_t FailOpen(TLedrix& t, int16_t result) {
  ErrnoKeeper keep;
  t.isopen = 0;
  t.ndxname[0] = '\0';
  DropFields(t);
  ForgetObject(t);
  return result;
}

}  // namespace

#if LEDRIX_EDITION == 3
TLedrix::TLedrix(TModule* module_object) {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  module = module_object;
  ForgetRelaxed(*this);
}
#else
TLedrix::TLedrix() {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  ForgetRelaxed(*this);
}
#endif

TLedrix::~TLedrix() {
  DB_close();
  ForgetObject(*this);
  ForgetRelaxed(*this);
}

int16_t TLedrix::DB_use(char* table, char* index) {
  if (isopen) DB_close();
  if (!CopyPath(dbfname, table)) return FailOpen(*this, -1);
  const bool with_index = index != nullptr && index[0] != '\0';
  if (with_index && strnlen(index, kPathSize) >= kPathSize) return FailOpen(*this, -1);

  platform::File dbf(platform::OpenForUse(dbfname));
  if (!dbf.IsOpen()) return FailOpen(*this, -1);
  platform::File ndx;
  {
    // Headers are read under the writers' lock, so that they are never seen half-written.
    platform::RangeLock reading(dbf.Get(), 0, 32);
    std::memset(header, 0, sizeof header);
    const int64_t size = platform::FileSize(dbf.Get());
    const size_t got = platform::ReadAt(dbf.Get(), 0, header, sizeof header);
    TableShape shape;
    if (CheckTableHeader(header, got, size, &shape) != TableState::kSound) {
      return FailOpen(*this, -2);
    }
    std::memset(header + shape.header_length, 0, sizeof header - shape.header_length);
    if (HasPackMarker(header)) {
      // Another program stopped in the middle of a pack: finished here, before anything reads
      // the records it was moving. A table that may only be read cannot be finished.
      // Reopening for writing drops the lock a moment: taken again, the header read again.
      if (!platform::ReopenForWriting(dbf.Get())) return FailOpen(*this, -2);
      platform::LockRange(dbf.Get(), 0, 32);
      const size_t again = platform::ReadAt(dbf.Get(), 0, header, sizeof header);
      if (CheckTableHeader(header, again, platform::FileSize(dbf.Get()), &shape) !=
          TableState::kSound) {
        return FailOpen(*this, -2);
      }
      std::memset(header + shape.header_length, 0, sizeof header - shape.header_length);
      if (HasPackMarker(header) && !FinishPack(dbf.Get(), header)) return FailOpen(*this, -2);
    }
    nfields = static_cast<uint8_t>(shape.nfields);
    for (int i = 0; i < shape.nfields; ++i) fieldlen[i] = header[32 + 32 * i + 16];
    recno = 0;

    if (with_index) {
      CopyPath(ndxname, index);
      ndx = platform::File(platform::OpenForUse(ndxname));
      if (!ndx.IsOpen()) return FailOpen(*this, -1);
      std::memset(ndxheader, 0, sizeof ndxheader);
      platform::ReadAt(ndx.Get(), 0, ndxheader, sizeof ndxheader);
      if (IndexHeaderState(*this, ndxheader, platform::FileSize(ndx.Get())) !=
          IndexState::kSound) {
        return FailOpen(*this, -2);
      }
    } else {
      ndxname[0] = '\0';
    }
  }

  for (int i = 0; i < nfields; ++i) {
    fieldbuf[i] = new char[static_cast<size_t>(fieldlen[i]) + 2]();
  }
  ForgetObject(*this);
  // Records, headers and entries are read from shared mappings of the files where the system
  // offers them (another program's writes show in them at once), else from the files.
  hdbf = static_cast<int16_t>(dbf.Release());
  platform::MapForReading(hdbf);
  isopen = 1;
  if (with_index) {
    hndx = static_cast<int16_t>(ndx.Release());
    platform::MapForReading(hndx);
    ndxpos = 0;
    recno = DB_read_index(0);
  }
  DB_read();
  return 0;
}

namespace ledrix::internal {

int TableHeaderImage(const FIELD* fields, uint8_t* image) {
  std::memset(image, 0, kHeaderSize);
  if (fields == nullptr) return -1;
  int n = 0;
  int record_length = 1;
  for (;; ++n) {
    if (n > kMaxFields) return -1;  // no terminator within 127 fields
    std::memcpy(image + 32 + 32 * n, &fields[n], sizeof(FIELD));
    if (image[32 + 32 * n] == static_cast<uint8_t>(kTerminator)) break;
    record_length += fields[n].length;
  }
  if (record_length > kMaxRecord) return -1;
  const int length = 32 * (n + 1) + 1;
  image[0] = 3;
  PutI32(image + 4, 0);
  PutU16(image + 8, length);
  PutU16(image + 10, record_length);
  return length;
}

}  // namespace ledrix::internal

int16_t TLedrix::DB_creat(char* table, FIELD* fields) {
  if (table == nullptr || fields == nullptr || strnlen(table, kPathSize) >= kPathSize) {
    return -1;
  }
  // The descriptors and the terminator element, as they will stand in the file.
  uint8_t image[kHeaderSize];
  const int length = TableHeaderImage(fields, image);
  if (length < 0) return -1;

  // The open table's header must not be replaced under it: close that table first.
  if (isopen) DB_close();
  platform::File file(platform::CreateTruncated(table));
  if (!file.IsOpen()) return -1;
  // The header is on the device, and then the file's name, before the table is used.
  if (!platform::WriteAll(file.Get(), 0, image, static_cast<size_t>(length)) ||
      !platform::SyncFile(file.Get()) || !platform::SyncFolderOf(table)) {
    // A table without its header would be refused by every later open: none is left.
    ErrnoKeeper keep;
    file.Reset();
    platform::RemoveFile(table);
    return -1;
  }
  file.Reset();
  char none[] = "";
  const int16_t opened = DB_use(table, none);
  if (opened == 0) MarkChanged(*this);  // the new table is this object's change
  return opened;
}

int16_t TLedrix::DB_close() {
  if (!isopen) return -1;
  int16_t result = 0;
  const uint8_t changes = ChangesOf(*this);
  if (changes != 0 && !MakeWritable(*this, (changes & kTableChanged) != 0, true)) result = -1;
  if (changes != 0 && result == 0) {
    // Another object or program may have appended since this one last wrote: the counts are
    // taken from the files before the headers go back. A table only read is left untouched.
    uint8_t today[3];
    StampToday(today);
    WriterLock lock(*this);
    // A header on disk that no longer fits this table (another program made the file anew,
    // or damaged it) is not written over: the close reports -1.
    const int16_t ready = PrepareWrite(*this, (changes & kTableChanged) != 0);
    if (ready == -2) errno = EINVAL;
    if (ready == 0) {
      bool written = true;
      if (HasIndex(*this)) {
        std::memcpy(ndxheader + 1, today, 3);
        written = WriteIndexHeader(*this, ndxheader[0]);
      }
      if (changes & kTableChanged) {
        std::memcpy(header + 1, today, 3);
        written = WriteTableHeader(*this) && written;
      }
      // Also what a relaxed object wrote before reaches the device now.
      if (!written || !SyncFiles(*this, (changes & kTableChanged ? kSyncTable : 0) | kSyncIndex,
                                 true)) {
        result = -1;
      }
    } else {
      result = -1;
    }
  }
  // The fields go only now: finishing another program's pack above rebuilds the index from them.
  isopen = 0;
  DropFields(*this);
  {
    ErrnoKeeper keep;
    if (HasIndex(*this)) platform::CloseFile(hndx);
    platform::CloseFile(hdbf);
  }
  ForgetObject(*this);
  ndxname[0] = '\0';
  hdbf = 0;
  hndx = 0;
  return result;
}

int16_t TLedrix::DB_saveheader() {
  if (!isopen || !MakeWritable(*this, true, true)) return -1;
  if (HasIndex(*this) && !WriteIndexHeader(*this, ndxheader[0])) return -1;
  if (!WriteTableHeader(*this)) return -1;
  MarkChanged(*this);
  return SyncFiles(*this, kSyncTable | kSyncIndex) ? 0 : -1;
}

void TLedrix::DB_loadheader() {
  if (!isopen) return;
  ReloadHeaders(*this);
}
