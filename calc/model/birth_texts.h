// SPDX-License-Identifier: MIT
// Reading and writing the birth texts of a chart record: the clock time "HHMMSS", the zone
// "HHxMM", the longitude "DDDxMM" and the latitude "DDxMM" (x a hemisphere letter), and the
// local date and clock time of a day number. Internal to the calculation library.
//
// Reading gives the numbers of the fixed patterns of the record ("%2d%2d%2d", "%2d%c%2d",
// "%3d%c%2d"): a text in the written form (a digit at every place a number is taken from) is
// read digit by digit, any other by its pattern; a text that yields fewer numbers than its
// pattern names gives 0 for the missing ones (and no letter, which counts as west or north).
// The whole chart, the returns and the combined charts all read through here.
// Writing never goes past the width of the target: a value too large for its digits is cut at
// the width rather than spilling into the next field.
#ifndef ORBEXA_MODEL_BIRTH_TEXTS_H
#define ORBEXA_MODEL_BIRTH_TEXTS_H

#include <cstddef>
#include <cstdint>

#include "orbexa.h"

namespace orbexa::texts {

// Clock time "HHMMSS" read with "%2d%2d%2d".
struct Clock {
  int16_t hours = 0, minutes = 0, seconds = 0;
};
Clock read_clock(const char* text);

// Zone in hours, west positive: "%2d%c%2d", negated for the letter 'e' only.
double read_zone(const char* text);
// Longitude in degrees, west positive: "%3d%c%2d", negated for the letter 'e' only.
double read_longitude(const char* text);
// Latitude in DEGREES, north positive: "%2d%c%2d", negated for the letter 's' only.
double read_latitude_degrees(const char* text);

// A double cut toward zero to an int, kept within +-99999 (0 for NaN), for printing.
int whole(double x);

// "%02d%c%02d" of the whole hours of |zone|, 'w' for zone >= 0 else 'e', and the whole minutes
// of the fraction of |zone| times 60. `size` is the target's width including the terminator.
void write_zone(char* out, size_t size, double zone);
// "%03d%c%02d", 'w' for degrees >= 0 else 'e'.
void write_longitude(char* out, size_t size, double degrees);
// "%02d%c%02d", 'n' for degrees >= 0 else 's'.
void write_latitude(char* out, size_t size, double degrees);

// Writes the local date (`dtos`, the table library's date order) and the clock time
// ("%02d%02d%02d" of INT(h), INT(FRAC(h) 60), INT(FRAC(h 60) 60)) of day number `jd`, which
// already holds the local clock. The last half second of a day, which the rounding of the
// seconds would write as 240000, is written as 000000 of the next day. A day number that is not
// finite, or whose year does not fit the four places of the date text (beyond -999 to 9999),
// writes two empty texts and returns false.
bool write_date_time(double jd, char* date_out, size_t date_size, char* time_out,
                     size_t time_size);

// Copies at most `max_chars` characters of `src` into `dst`, fills the rest of `dst` with zeros
// up to `max_chars` and terminates it there; `dst` holds max_chars + 1 bytes.
void copy_text(char* dst, const char* src, size_t max_chars);

}  // namespace orbexa::texts

#endif
