// SPDX-License-Identifier: MIT
// The current record between the table file and the field buffers, through one staging
// buffer of 256 bytes.
#include <cerrno>
#include <cstring>

#include "file_io.h"
#include "table_internal.h"

using namespace ledrix::internal;

void ledrix::internal::StageRecord(const TLedrix& t, uint8_t* stage) {
  stage[0] = t.deleted ? '*' : ' ';
  size_t at = 1;
  for (int i = 0; i < t.nfields; ++i) {
    const size_t width = static_cast<size_t>(t.fieldlen[i]);
    // A shorter text is padded with zero bytes.
    std::strncpy(reinterpret_cast<char*>(stage + at), t.fieldbuf[i], width);
    at += width;
  }
}

void TLedrix::DB_read() {
  if (!isopen) return;
  uint8_t stage[kMaxRecord];
  const size_t length = static_cast<size_t>(RecordLength(*this));
  const size_t got = platform::ReadAt(hdbf, RecordOffset(*this, recno), stage, length);
  if (got == 0) return;  // beyond the file: the buffers stay as they were
  if (got < length) std::memset(stage + got, 0, length - got);
  deleted = stage[0] == '*' ? 1 : 0;
  size_t at = 1;
  for (int i = 0; i < nfields; ++i) {
    const size_t width = static_cast<size_t>(fieldlen[i]);
    // A zero byte ends the text early; the rest of the buffer is zero.
    std::strncpy(fieldbuf[i], reinterpret_cast<const char*>(stage + at), width);
    fieldbuf[i][width] = '\0';
    at += width;
  }
}

int16_t ledrix::internal::WriteRecord(TLedrix& t) {
  if (!t.isopen) return -1;
  // A record number from a damaged index or header would write far beyond the table (a
  // sparse file of gigabytes): only a counted record, or the slot an append fills, is written.
  if (t.recno < 0 || t.recno > RecordCount(t)) {
    errno = EINVAL;
    return -1;
  }
  if (!MakeWritable(t, true, false)) return -1;
  // Nor is a record written beyond the end of a file that another program shortened: the gap
  // would read as records of zeros. The count is cut to what the file holds.
  const int64_t at = RecordOffset(t, t.recno);
  if (platform::FileSize(t.hdbf) < at) {
    ReloadHeaders(t, true);
    errno = EINVAL;
    return -1;
  }
  uint8_t stage[kMaxRecord];
  const size_t length = static_cast<size_t>(RecordLength(t));
  StageRecord(t, stage);
  if (!platform::WriteAll(t.hdbf, at, stage, length)) return -1;
  MarkChanged(t);
  return 0;
}

int16_t TLedrix::DB_write() {
  if (const int16_t written = WriteRecord(*this); written != 0) return written;
  return SyncFiles(*this, kSyncTable) ? 0 : -1;
}
