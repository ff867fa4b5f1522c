// Date texts in the library's date order: with one separator between the parts (fstod, dtofs)
// or as 8 digits (stod, dtos). The three numbers always travel as (day, month, year); only the
// order in the text follows the date format. Any other format value leaves everything alone
// and is returned as it is.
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

// Writes three numbers with `pattern`, never more than `width` characters and the terminator
// (out-of-range numbers would otherwise spill past a caller's date buffer). Returns the count
// of characters written.
int16_t WriteThree(char* buffer, int width, const char* pattern, int first, int second,
                   int third) {
  int n = std::snprintf(buffer, static_cast<size_t>(width) + 1, pattern, first, second, third);
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  return static_cast<int16_t>(n > width ? width : n);
}

}  // namespace

extern "C" {

int16_t fstod(char* text, int16_t* day, int16_t* month, int16_t* year) {
  switch (ledrix::date_format) {
    case 0: return ParseThree(text, "%2d%*c%2d%*c%4d", month, day, year);
    case 1: return ParseThree(text, "%2d%*c%2d%*c%4d", day, month, year);
    case 2: return ParseThree(text, "%4d%*c%2d%*c%2d", year, month, day);
    default: return ledrix::date_format;
  }
}

int16_t stod(char* text, int16_t* day, int16_t* month, int16_t* year) {
  switch (ledrix::date_format) {
    case 0: return ParseThree(text, "%2d%2d%4d", month, day, year);
    case 1: return ParseThree(text, "%2d%2d%4d", day, month, year);
    case 2: return ParseThree(text, "%4d%2d%2d", year, month, day);
    default: return ledrix::date_format;
  }
}

int16_t dtofs(char* buffer, int16_t day, int16_t month, int16_t year) {
  switch (ledrix::date_format) {
    case 0: return WriteThree(buffer, 10, "%02d/%02d/%04d", month, day, year);
    case 1: return WriteThree(buffer, 10, "%02d/%02d/%04d", day, month, year);
    case 2: return WriteThree(buffer, 10, "%04d/%02d/%02d", year, month, day);
    default: return ledrix::date_format;
  }
}

int16_t dtos(char* buffer, int16_t day, int16_t month, int16_t year) {
  switch (ledrix::date_format) {
    case 0: return WriteThree(buffer, 8, "%02d%02d%04d", month, day, year);
    case 1: return WriteThree(buffer, 8, "%02d%02d%04d", day, month, year);
    case 2: return WriteThree(buffer, 8, "%04d%02d%02d", year, month, day);
    default: return ledrix::date_format;
  }
}

}  // extern "C"
