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

int16_t TLedrix::DB_write() {
  if (!isopen) return -1;
  // A record number from a damaged index or header would write far beyond the table (a
  // sparse file of gigabytes): only a counted record, or the slot an append fills, is written.
  if (recno < 0 || recno > RecordCount(*this)) {
    errno = EINVAL;
    return -1;
  }
  if (!MakeWritable(*this, true, false)) return -1;
  uint8_t stage[kMaxRecord];
  const size_t length = static_cast<size_t>(RecordLength(*this));
  StageRecord(*this, stage);
  if (!platform::WriteAll(hdbf, RecordOffset(*this, recno), stage, length)) return -1;
  MarkChanged(*this);
  return 0;
}
