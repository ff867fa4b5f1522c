// SPDX-License-Identifier: MIT
// Date texts in the library's date order: with one separator between the parts (fstod, dtofs)
// or as 8 digits (stod, dtos). The three numbers always travel as (day, month, year); only the
// order in the text follows the date format. Any other format value leaves everything alone
// and is returned as it is.
#include <cerrno>
#include <cstdio>

#include "frame.h"
#include "ledrix.h"

namespace {

// Parses up to three numbers with `pattern` and stores those converted, in text order, into
// first, second, third; the others keep their values. Returns the count converted.
int16_t ParseThree(const char* text, const char* pattern, int16_t* first, int16_t* second,
                   int16_t* third) {
  int a = 0, b = 0, c = 0;
  int n = std::sscanf(text, pattern, &a, &b, &c);
  if (n <= 0) return 0;  // nothing converted (an empty text included)
  if (n >= 1) *first = static_cast<int16_t>(a);
  if (n >= 2) *second = static_cast<int16_t>(b);
  if (n >= 3) *third = static_cast<int16_t>(c);
  return static_cast<int16_t>(n);
}

// The value of `count` decimal digits at `text`.
int Digits(const char* text, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Parses an 8-digit date whose parts are `w1`, `w2`, `w3` digits wide into first, second,
// third. A text that starts with eight digits reads here exactly as the pattern would read it
// (each part takes exactly its width), without the cost of the pattern reader that every chart
// calculation pays; anything else goes through `pattern`.
int16_t ParseEightDigits(const char* text, const char* pattern, int w1, int w2, int16_t* first,
                         int16_t* second, int16_t* third) {
  for (int i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return ParseThree(text, pattern, first, second, third);
  }
  *first = static_cast<int16_t>(Digits(text, w1));
  *second = static_cast<int16_t>(Digits(text + w1, w2));
  *third = static_cast<int16_t>(Digits(text + w1 + w2, 8 - w1 - w2));
  return 3;
}

// Writes three numbers with `pattern`, never more than `width` characters and the terminator
// (out-of-range numbers would otherwise spill past a caller's date buffer). Returns the count
// of characters written.
// A date whose numbers do not fit the width (a year beyond four places) is not cut to a
// wrong date: the text is left empty and 0 returned.
int16_t WriteThree(char* buffer, int width, const char* pattern, int first, int second,
                   int third) {
  int n = std::snprintf(buffer, static_cast<size_t>(width) + 1, pattern, first, second, third);
  if (n < 0 || n > width) {
    buffer[0] = '\0';
    errno = EINVAL;
    return 0;
  }
  return static_cast<int16_t>(n);
}

// Null pointers are refused as the table calls refuse them: -1, errno EINVAL, nothing touched.
bool Refused(const void* a, const void* b = "", const void* c = "", const void* d = "") {
  if (a != nullptr && b != nullptr && c != nullptr && d != nullptr) return false;
  errno = EINVAL;
  return true;
}

// Writes three numbers as 8 digits, `w1`, `w2` and the rest wide, into buffer[9]. Numbers
// that fit their widths are written here exactly as `pattern` would write them, without the
// cost of the formatter that every record of an import pays; any others go through `pattern`.
int16_t WriteEightDigits(char* buffer, const char* pattern, int w1, int w2, int first,
                         int second, int third) {
  const int widths[3] = {w1, w2, 8 - w1 - w2};
  const int values[3] = {first, second, third};
  int at = 0;
  for (int k = 0; k < 3; ++k) {
    int limit = 1;
    for (int i = 0; i < widths[k]; ++i) limit *= 10;
    if (values[k] < 0 || values[k] >= limit) {
      return WriteThree(buffer, 8, pattern, first, second, third);
    }
    for (int i = widths[k] - 1, v = values[k]; i >= 0; --i, v /= 10) {
      buffer[at + i] = static_cast<char>('0' + v % 10);
    }
    at += widths[k];
  }
  buffer[8] = '\0';
  return 8;
}

}  // namespace

extern "C" {

int16_t fstod(char* text, int16_t* day, int16_t* month, int16_t* year) {
  if (Refused(text, day, month, year)) return -1;
  switch (ledrix::date_format) {
    case 0: return ParseThree(text, "%2d%*c%2d%*c%4d", month, day, year);
    case 1: return ParseThree(text, "%2d%*c%2d%*c%4d", day, month, year);
    case 2: return ParseThree(text, "%4d%*c%2d%*c%2d", year, month, day);
    default: return ledrix::date_format;
  }
}

int16_t stod(char* text, int16_t* day, int16_t* month, int16_t* year) {
  if (Refused(text, day, month, year)) return -1;
  switch (ledrix::date_format) {
    case 0: return ParseEightDigits(text, "%2d%2d%4d", 2, 2, month, day, year);
    case 1: return ParseEightDigits(text, "%2d%2d%4d", 2, 2, day, month, year);
    case 2: return ParseEightDigits(text, "%4d%2d%2d", 4, 2, year, month, day);
    default: return ledrix::date_format;
  }
}

int16_t dtofs(char* buffer, int16_t day, int16_t month, int16_t year) {
  if (Refused(buffer)) return -1;
  switch (ledrix::date_format) {
    case 0: return WriteThree(buffer, 10, "%02d/%02d/%04d", month, day, year);
    case 1: return WriteThree(buffer, 10, "%02d/%02d/%04d", day, month, year);
    case 2: return WriteThree(buffer, 10, "%04d/%02d/%02d", year, month, day);
    default: return ledrix::date_format;
  }
}

int16_t dtos(char* buffer, int16_t day, int16_t month, int16_t year) {
  if (Refused(buffer)) return -1;
  switch (ledrix::date_format) {
    case 0: return WriteEightDigits(buffer, "%02d%02d%04d", 2, 2, month, day, year);
    case 1: return WriteEightDigits(buffer, "%02d%02d%04d", 2, 2, day, month, year);
    case 2: return WriteEightDigits(buffer, "%04d%02d%02d", 4, 2, year, month, day);
    default: return ledrix::date_format;
  }
}

}  // extern "C"
