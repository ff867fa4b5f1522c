// SPDX-License-Identifier: MIT
// Reading and writing the birth texts of a chart record (see birth_texts.h).
#include "birth_texts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace orbexa::texts {

namespace {

// The texts as the library and hosts write them ("%02d%02d%02d", "%02d%c%02d", "%03d%c%02d")
// have a digit at every place the reading patterns take a number from; for those the patterns'
// numbers are simply the digits, and formatted scanning, which costs more than the rest of
// setting up a chart, is not needed. Any other text (blanks, signs, short texts, letters in
// place of digits) goes to the pattern. Reading stops at the first place that is not a digit,
// so nothing past a text's terminator is looked at.

// The n digits at text[0..n) as a number, or -1 when one of them is not a digit.
int fixed_digits(const char* text, int n) {
  int value = 0;
  for (int i = 0; i < n; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Units (`width` digits), a letter, minutes: todecimal of the two numbers, negated for
// `negative_letter` only. Read digit by digit when the text has that form, else with `pattern`.
double read_signed(const char* text, int width, const char* pattern, char negative_letter) {
  int whole_part = fixed_digits(text, width);
  int minutes = -1;
  char letter = 0;
  if (whole_part >= 0 && text[width] != '\0') {
    letter = text[width];
    minutes = fixed_digits(text + width + 1, 2);
  }
  if (minutes < 0) {
    whole_part = minutes = 0;
    letter = 0;
    std::sscanf(text, pattern, &whole_part, &letter, &minutes);
  }
  const double value =
      todecimal(static_cast<int16_t>(whole_part), static_cast<int16_t>(minutes), 0);
  return letter == negative_letter ? -value : value;
}

// "%0<digits>d%c%02d" of |value|: whole units, letter, whole minutes of the fraction.
void write_sexagesimal(char* out, size_t size, const char* pattern, double value, char positive,
                       char negative) {
  const double magnitude = std::fabs(value);
  const char letter = value >= 0 ? positive : negative;
  std::snprintf(out, size, pattern, whole(magnitude), letter, whole(FRAC(magnitude) * 60));
}

}  // namespace

Clock read_clock(const char* text) {
  const int h = fixed_digits(text, 2);
  const int m = h < 0 ? -1 : fixed_digits(text + 2, 2);
  const int s = m < 0 ? -1 : fixed_digits(text + 4, 2);
  int hours = h, minutes = m, seconds = s;
  if (s < 0) {
    hours = minutes = seconds = 0;
    std::sscanf(text, "%2d%2d%2d", &hours, &minutes, &seconds);
  }
  Clock c;
  c.hours = static_cast<int16_t>(hours);
  c.minutes = static_cast<int16_t>(minutes);
  c.seconds = static_cast<int16_t>(seconds);
  return c;
}

double read_zone(const char* text) { return read_signed(text, 2, "%2d%c%2d", 'e'); }

double read_longitude(const char* text) { return read_signed(text, 3, "%3d%c%2d", 'e'); }

double read_latitude_degrees(const char* text) { return read_signed(text, 2, "%2d%c%2d", 's'); }

int whole(double x) {
  if (std::isnan(x)) return 0;
  if (x > 99999.0) return 99999;
  if (x < -99999.0) return -99999;
  return static_cast<int>(INT(x));
}

void write_zone(char* out, size_t size, double zone) {
  write_sexagesimal(out, size, "%02d%c%02d", zone, 'w', 'e');
}

void write_longitude(char* out, size_t size, double degrees) {
  write_sexagesimal(out, size, "%03d%c%02d", degrees, 'w', 'e');
}

void write_latitude(char* out, size_t size, double degrees) {
  write_sexagesimal(out, size, "%02d%c%02d", degrees, 'n', 's');
}

bool write_date_time(double jd, char* date_out, size_t date_size, char* time_out,
                     size_t time_size) {
  // Day numbers of the years -32768 and 32767, with a margin: beyond them from_julian's year
  // has no 16-bit value.
  if (!(jd > -12600000.0 && jd < 11200000.0)) {
    if (date_size > 0) date_out[0] = '\0';
    if (time_size > 0) time_out[0] = '\0';
    return false;
  }
  double h = 0;
  int16_t day = 0, month = 0, year = 0;
  from_julian(jd, &h, &day, &month, &year);
  // The hours carry half a second for the rounding of the seconds: the last half second of a
  // day reaches 24 and belongs to 0h of the next day.
  if (whole(h) >= 24) {
    double next_hours = 0;
    from_julian(std::floor(jd + 0.5) + 1.0, &next_hours, &day, &month, &year);
    h = h - 24;
  }
  // Four places of year: a year beyond them does not fit the eight characters of the date.
  if (year > 9999 || year < -999) {
    if (date_size > 0) date_out[0] = '\0';
    if (time_size > 0) time_out[0] = '\0';
    return false;
  }
  std::snprintf(time_out, time_size, "%02d%02d%02d", whole(h), whole(FRAC(h) * 60),
                whole(FRAC(h * 60) * 60));
  char date[32] = {0};
  dtos(date, day, month, year);
  if (date_size > 0) {
    const size_t n = strnlen(date, date_size - 1);
    std::memcpy(date_out, date, n);
    date_out[n] = '\0';
  }
  return true;
}

void copy_text(char* dst, const char* src, size_t max_chars) {
  const size_t n = strnlen(src, max_chars);
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, max_chars - n);
  dst[max_chars] = '\0';
}

}  // namespace orbexa::texts
