// SPDX-License-Identifier: MIT
// The current record between the field buffers and the caller's flat record of fixed-width,
// zero-terminated texts. Dates stand as YYYYMMDD in the table and in the order of the date
// format in the flat record; edition 01 writes them there with "/" separators.
#include <cstring>

#include "frame.h"
#include "table_internal.h"

using namespace ledrix::internal;

namespace {

// Slot layouts by date format: a letter names a position of the stored YYYYMMDD text
// (a-d year, e-f month, g-h day), anything else is a separator.
#if LEDRIX_EDITION == 1
constexpr int kDateSlot = 10;
const char* const kDateLayout[3] = {"ef/gh/abcd", "gh/ef/abcd", "abcd/ef/gh"};
#else
constexpr int kDateSlot = 8;
const char* const kDateLayout[3] = {"efghabcd", "ghefabcd", "abcdefgh"};
#endif

bool IsDate(const TLedrix& t, int i) { return FieldType(t, i) == 'D' && t.fieldlen[i] == 8; }

const char* DateLayout() {
  const int16_t format = ledrix::date_format;
  return format >= 0 && format <= 2 ? kDateLayout[format] : nullptr;
}

}  // namespace

namespace ledrix::internal {

size_t FlatRecordLength(const TLedrix& t) {
  size_t length = 0;
  for (int i = 0; i < t.nfields; ++i)
    length += (IsDate(t, i) ? kDateSlot : static_cast<size_t>(t.fieldlen[i])) + 1;
  return length;
}

}  // namespace ledrix::internal

void TLedrix::DB_DBFtoC(char* dst) {
  if (!isopen || dst == nullptr) return;
  const char* layout = DateLayout();
  size_t o = 0;
  for (int i = 0; i < nfields; ++i) {
    const bool date = IsDate(*this, i);
    const size_t width = date ? kDateSlot : static_cast<size_t>(fieldlen[i]);
    if (!date) {
      std::memcpy(dst + o, fieldbuf[i], width);
    } else if (layout != nullptr) {
      for (size_t k = 0; k < width; ++k) {
        const char c = layout[k];
        dst[o + k] = c >= 'a' ? fieldbuf[i][c - 'a'] : c;
      }
    }
    dst[o + width] = '\0';
    o += width + 1;
  }
}

void TLedrix::DB_CtoDBF(char* src) {
  if (!isopen || src == nullptr) return;
  const char* layout = DateLayout();
  size_t o = 0;
  for (int i = 0; i < nfields; ++i) {
    const bool date = IsDate(*this, i);
    const size_t width = date ? kDateSlot : static_cast<size_t>(fieldlen[i]);
    char* buf = fieldbuf[i];
    if (!date) {
      std::memcpy(buf, src + o, width);
      buf[width] = '\0';
    } else if (layout != nullptr) {
      for (size_t k = 0; k < width; ++k) {
        const char c = layout[k];
        if (c >= 'a') buf[c - 'a'] = src[o + k];
      }
      buf[8] = '\0';
    }
    strsetsz(buf, fieldlen[i]);
    o += width + 1;
  }
}
