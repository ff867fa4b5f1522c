// Reading and writing the birth texts of a chart record (see birth_texts.h).
#include "birth_texts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace orbexa::texts {

namespace {

// Degrees (or hours) and minutes with a letter between them, read with `pattern`.
struct Sexagesimal {
  int whole = 0;
  char letter = 0;
  int minutes = 0;
};

Sexagesimal read_sexagesimal(const char* text, const char* pattern) {
  Sexagesimal v;
  std::sscanf(text, pattern, &v.whole, &v.letter, &v.minutes);
  return v;
}

double signed_value(const Sexagesimal& v, char negative_letter) {
  const double value =
      todecimal(static_cast<int16_t>(v.whole), static_cast<int16_t>(v.minutes), 0);
  return v.letter == negative_letter ? -value : value;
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
  int h = 0, m = 0, s = 0;
  std::sscanf(text, "%2d%2d%2d", &h, &m, &s);
  Clock c;
  c.hours = static_cast<int16_t>(h);
  c.minutes = static_cast<int16_t>(m);
  c.seconds = static_cast<int16_t>(s);
  return c;
}

double read_zone(const char* text) {
  return signed_value(read_sexagesimal(text, "%2d%c%2d"), 'e');
}

double read_longitude(const char* text) {
  return signed_value(read_sexagesimal(text, "%3d%c%2d"), 'e');
}

double read_latitude_degrees(const char* text) {
  return signed_value(read_sexagesimal(text, "%2d%c%2d"), 's');
}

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
  std::snprintf(time_out, time_size, "%02d%02d%02d", whole(h), whole(FRAC(h) * 60),
                whole(FRAC(h * 60) * 60));
  // dtos writes eight digits for ordinary dates; a negative year takes more room, and an
  // unknown date order writes nothing at all.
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
