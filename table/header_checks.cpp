// Whether a file is a table (or an index) that the library can work on without reading or
// writing outside its buffers. The library's own files always pass; damaged or foreign files
// that would overrun the 4128-byte header copy, the 256-byte record staging or the 100-byte key
// area are refused.
#include <cstring>

#include "table_internal.h"

namespace ledrix::internal {

bool ValidTableHeader(const uint8_t* header, int64_t file_size, int* nfields) {
  if (header[0] != 3) return false;
  const int header_length = GetU16(header + 8);
  const int record_length = GetU16(header + 10);
  const int32_t count = GetI32(header + 4);
  if (header_length > kHeaderSize || header_length < 33 || file_size < header_length) {
    return false;
  }
  int n = 0;
  int widths = 0;
  for (;; ++n) {
    const int at = 32 + 32 * n;
    if (at >= header_length) return false;  // no terminator inside the header
    if (header[at] == kTerminator) break;
    if (n == kMaxFields) return false;
    if (at + 32 > header_length) return false;  // descriptor cut by the header's end
    widths += header[at + 16];
  }
  if (record_length != 1 + widths || record_length > kMaxRecord) return false;
  if (count < 0) return false;
  if (static_cast<int64_t>(count) * record_length > file_size - header_length) return false;
  *nfields = n;
  return true;
}

bool ValidKeySpec(const TLedrix& t, const uint8_t* key_fields, int* key_length) {
  int length = 0;
  int k = 0;
  for (; k <= kMaxKeyFields && key_fields[k] != 0; ++k) {
    if (k == kMaxKeyFields) return false;  // no zero within the six bytes
    if (key_fields[k] > t.nfields) return false;
    length += t.fieldlen[key_fields[k] - 1];
  }
  if (k == 0 || length >= kKeyArea) return false;
  *key_length = length;
  return true;
}

bool ValidIndexHeader(const TLedrix& t, const uint8_t* ndx, int64_t file_size) {
  int key_length = 0;
  if (!ValidKeySpec(t, ndx + 10, &key_length)) return false;
  const int entry_size = GetU16(ndx + 8);
  if (entry_size != 4 + key_length) return false;
  const int32_t count = GetI32(ndx + 4);
  if (count != RecordCount(t)) return false;
  return file_size >= kIndexHeader + static_cast<int64_t>(count) * entry_size;
}

}  // namespace ledrix::internal
