// Small services of the table operations: paths, the date stamp, the record transfers in
// blocks, re-reading the headers and the writers' lock.
#include <cstring>
#include <ctime>

#include "file_io.h"
#include "table_internal.h"

namespace ledrix::internal {

bool CopyPath(char* dst, const char* src) {
  const size_t n = src != nullptr ? strnlen(src, kPathSize) : 0;
  if (src == nullptr || n >= kPathSize) {
    dst[0] = '\0';
    return false;
  }
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, kPathSize - n);
  return true;
}

void StampToday(uint8_t* date) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  date[0] = static_cast<uint8_t>(local.tm_year);  // years since 1900, modulo 256
  date[1] = static_cast<uint8_t>(local.tm_mon + 1);
  date[2] = static_cast<uint8_t>(local.tm_mday);
}

int32_t ReadRecords(const TLedrix& t, int32_t first, int32_t count,
                    std::vector<uint8_t>& buffer) {
  const size_t length = static_cast<size_t>(RecordLength(t));
  buffer.resize(static_cast<size_t>(count) * length);
  if (count <= 0 || length == 0) return 0;
  const size_t got = platform::ReadAt(t.hdbf, RecordOffset(t, first), buffer.data(),
                                      buffer.size());
  return static_cast<int32_t>(got / length);
}

void ReloadHeaders(TLedrix& t) {
  if (HasIndex(t)) {
    uint8_t ndx[kIndexHeader] = {};
    if (platform::ReadAt(t.hndx, 0, ndx, sizeof ndx) == sizeof ndx &&
        GetU16(ndx + 8) == EntrySize(t) && std::memcmp(ndx + 10, KeySpec(t), 6) == 0 &&
        GetI32(ndx + 4) >= 0) {
      std::memcpy(t.ndxheader, ndx, sizeof ndx);
    }
  }
  const int length = HeaderLength(t);
  uint8_t header[kHeaderSize];
  if (platform::ReadAt(t.hdbf, 0, header, static_cast<size_t>(length)) ==
          static_cast<size_t>(length) &&
      header[0] == t.header[0] && std::memcmp(header + 8, t.header + 8, 4) == 0 &&
      std::memcmp(header + 32, t.header + 32, static_cast<size_t>(length - 32)) == 0 &&
      GetI32(header + 4) >= 0) {
    std::memcpy(t.header, header, static_cast<size_t>(length));
  }
}

WriterLock::WriterLock(const TLedrix& t) : handle_(t.hdbf), length_(32) {
  platform::LockRange(handle_, 0, length_);
}

WriterLock::~WriterLock() { platform::UnlockRange(handle_, 0, length_); }

}  // namespace ledrix::internal
