// SPDX-License-Identifier: MIT
// Field texts between the form a user types and the compact form stored in a table field:
// blank padding, the blank test, and dates, times and telephone numbers by fixed character
// positions.
#include <cerrno>

#include "ledrix.h"

namespace {

// Builds dst from src by a pattern: a digit d takes src[d] (positions up to 12), any other
// character is inserted as it stands. An empty source gives an empty text. A source shorter
// than the pattern ends the result at the first position it does not have, so a short text is
// never read past its terminator.
void Rearrange(const char* src, char* dst, const char* pattern) {
  if (src == nullptr || dst == nullptr) {  // refused: nothing written
    errno = EINVAL;
    return;
  }
  size_t out = 0;
  if (src[0] != '\0') {
    size_t have = 0;  // positions of src known to lie before its terminator
    for (const char* p = pattern; *p != '\0'; ++p) {
      if (*p >= 'a') {  // 'a'..'m' stand for source positions 0..12
        size_t pos = static_cast<size_t>(*p - 'a');
        while (have <= pos && src[have] != '\0') ++have;
        if (have <= pos) break;
        dst[out++] = src[pos];
      } else {
        dst[out++] = *p;
      }
    }
  }
  dst[out] = '\0';
}

}  // namespace

extern "C" {

void strsetsz(char* text, int16_t width) {
  if (text == nullptr) errno = EINVAL;
  if (text == nullptr || width < 0) return;
  int16_t i = 0;
  while (i < width && text[i] != '\0') ++i;
  for (; i < width; ++i) text[i] = ' ';
  text[width] = '\0';
}

int16_t strblank(char* text) {
  if (text == nullptr) {
    errno = EINVAL;
    return -1;
  }
  for (; *text != '\0'; ++text) {
    if (*text != ' ') return 0;
  }
  return 1;
}

// Letters name source positions: a = 0, b = 1, ..., m = 12.
void pack_date(char* src, char* dst) { Rearrange(src, dst, "abdeghij"); }
void unpack_date(char* src, char* dst) { Rearrange(src, dst, "ab/cd/efgh"); }
void pack_time(char* src, char* dst) { Rearrange(src, dst, "abdegh"); }
void unpack_time(char* src, char* dst) { Rearrange(src, dst, "ab:cd:ef"); }
void pack_phone(char* src, char* dst) { Rearrange(src, dst, "bcdfghjklm"); }
void unpack_phone(char* src, char* dst) { Rearrange(src, dst, "(abc)def-ghij"); }

}  // extern "C"
