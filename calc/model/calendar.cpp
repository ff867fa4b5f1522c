// SPDX-License-Identifier: MIT
// Calendar: day numbers (Julian day - 2415020.0) from dates and back, Julian calendar up to
// 1582 October 4 and Gregorian from 1582 October 15; and the copy of a chart record.
#include <cmath>
#include <cstring>

#include "orbexa.h"

extern "C" {

double to_julian(double hours, int16_t day, int16_t month, int16_t year) {
  double y = year;
  if (y < 0) y = y + 1;  // historical to astronomical year; 0 is taken as 1 BC as well
  double m = month;
  if (m < 3) {
    m = m + 12;
    y = y - 1;
  }
  double b = 0;
  if (y > 1582 || (y == 1582 && m > 10) || (y == 1582 && m == 10 && day >= 15)) {
    const double a = static_cast<double>(static_cast<long>(y) / 100);
    b = 2 - a + INT(a / 4);
  }
  double p = y < 0 ? INT(365.25 * y - 0.75) : INT(365.25 * y);
  p = p - 694025;
  const double d = INT(30.6001 * (m + 1));
  return b + p + d + day + hours / 24 - 0.5;
}

void from_julian(double n, double* hours, int16_t* day, int16_t* month, int16_t* year) {
  const double x = n + 0.5;
  double i = std::floor(x);
  double f = x - i;
  if (f >= 1) {
    f = f - 1;
    i = i + 1;
  }
  if (i > -115860) {  // on or after 1582 October 15
    const double a = std::floor(i / 36524.25 + 0.99835726) + 14;
    i = i + 1 + a - std::floor(a / 4);
  }
  const double d = std::floor(i / 365.25 + 0.802601);
  const double e = i - std::floor(365.25 * d + 0.750001) + 416;
  const double g = std::floor(e / 30.6001);
  // Half a second more, so that cutting the hours into h, m, s by truncation gives the
  // nearest second.
  *hours = f * 24 + 1.0 / 7200;
  *day = static_cast<int16_t>(e - std::floor(30.6001 * g));
  int16_t mo = static_cast<int16_t>(g - 1);
  int16_t yr = static_cast<int16_t>(d + 1899);
  if (g > 13.5) mo = static_cast<int16_t>(g - 13);
  if (mo < 2.5) yr = static_cast<int16_t>(d + 1900);
  if (yr < 1) yr = static_cast<int16_t>(yr - 1);  // astronomical to historical year
  *month = mo;
  *year = yr;
}

void copyradix(RADIX* target, DEFAULTS* target_defaults, RADIX* source,
               DEFAULTS* source_defaults) {
  std::memcpy(target, source, sizeof(RADIX));
  std::memcpy(target_defaults, source_defaults, sizeof(DEFAULTS));
}

}  // extern "C"
