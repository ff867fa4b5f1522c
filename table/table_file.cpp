// Opening, creating and closing a table, and the header copies kept in memory.
#include <cstring>
#include <new>

#include "file_io.h"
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
  t.isopen = 0;
  t.ndxname[0] = '\0';
  DropFields(t);
  return result;
}

}  // namespace

#if LEDRIX_EDITION == 3
TLedrix::TLedrix(TModule* module_object) {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  module = module_object;
}
#else
TLedrix::TLedrix() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
#endif

TLedrix::~TLedrix() { DB_close(); }

int16_t TLedrix::DB_use(char* table, char* index) {
  if (isopen) DB_close();
  if (!CopyPath(dbfname, table)) return FailOpen(*this, -1);
  const bool with_index = index != nullptr && index[0] != '\0';
  if (with_index && strnlen(index, kPathSize) >= kPathSize) return FailOpen(*this, -1);

  platform::File dbf(platform::OpenReadWrite(dbfname));
  if (!dbf.IsOpen()) return FailOpen(*this, -1);
  platform::File ndx;
  {
    // Headers are read under the writers' lock, so that they are never seen half-written.
    platform::RangeLock reading(dbf.Get(), 0, 32);
    std::memset(header, 0, sizeof header);
    const int64_t size = platform::FileSize(dbf.Get());
    if (platform::ReadAt(dbf.Get(), 0, header, 32) != 32) return FailOpen(*this, -2);
    const int length = GetU16(header + 8);
    if (length > kHeaderSize || length < 32) return FailOpen(*this, -2);
    platform::ReadAt(dbf.Get(), 32, header + 32, static_cast<size_t>(length - 32));
    int n = 0;
    if (!ValidTableHeader(header, size, &n)) return FailOpen(*this, -2);
    nfields = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) fieldlen[i] = header[32 + 32 * i + 16];
    recno = 0;

    if (with_index) {
      CopyPath(ndxname, index);
      ndx = platform::File(platform::OpenReadWrite(ndxname));
      if (!ndx.IsOpen()) return FailOpen(*this, -1);
      std::memset(ndxheader, 0, sizeof ndxheader);
      platform::ReadAt(ndx.Get(), 0, ndxheader, sizeof ndxheader);
      if (!ValidIndexHeader(*this, ndxheader, platform::FileSize(ndx.Get()))) {
        return FailOpen(*this, -2);
      }
    } else {
      ndxname[0] = '\0';
    }
  }

  for (int i = 0; i < nfields; ++i) {
    fieldbuf[i] = new char[static_cast<size_t>(fieldlen[i]) + 2]();
  }
  hdbf = static_cast<int16_t>(dbf.Release());
  isopen = 1;
  if (with_index) {
    hndx = static_cast<int16_t>(ndx.Release());
    ndxpos = 0;
    recno = DB_read_index(0);
  }
  DB_read();
  return 0;
}

int16_t TLedrix::DB_creat(char* table, FIELD* fields) {
  if (table == nullptr || fields == nullptr || strnlen(table, kPathSize) >= kPathSize) {
    return -1;
  }
  // The descriptors and the terminator element, as they will stand in the file.
  uint8_t image[kHeaderSize] = {};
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

  // The open table's header must not be replaced under it: close that table first.
  if (isopen) DB_close();
  platform::File file(platform::CreateTruncated(table));
  if (!file.IsOpen()) return -1;
  const bool written =
      platform::WriteAt(file.Get(), 0, image, static_cast<size_t>(length)) ==
      static_cast<size_t>(length);
  file.Reset();
  if (!written) return -1;
  char none[] = "";
  return DB_use(table, none);
}

int16_t TLedrix::DB_close() {
  if (!isopen) return -1;
  isopen = 0;
  DropFields(*this);
  uint8_t today[3];
  StampToday(today);
  {
    // Another object or program may have appended since this one last wrote: the counts are
    // taken from the files before the headers go back.
    WriterLock lock(*this);
    ReloadHeaders(*this);
    if (HasIndex(*this)) {
      std::memcpy(ndxheader + 1, today, 3);
      platform::WriteAt(hndx, 0, ndxheader, sizeof ndxheader);
    }
    std::memcpy(header + 1, today, 3);
    platform::WriteAt(hdbf, 0, header, static_cast<size_t>(HeaderLength(*this)));
  }
  if (HasIndex(*this)) platform::CloseFile(hndx);
  platform::CloseFile(hdbf);
  ndxname[0] = '\0';
  hdbf = 0;
  hndx = 0;
  return 0;
}

void TLedrix::DB_saveheader() {
  if (!isopen) return;
  if (HasIndex(*this)) platform::WriteAt(hndx, 0, ndxheader, sizeof ndxheader);
  platform::WriteAt(hdbf, 0, header, static_cast<size_t>(HeaderLength(*this)));
}

void TLedrix::DB_loadheader() {
  if (!isopen) return;
  ReloadHeaders(*this);
}
