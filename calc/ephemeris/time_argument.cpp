// SPDX-License-Identifier: MIT
// The planet theory's time argument: days from 1900 January 1 for a calendar date (Julian
// calendar before 1582 October 15, Gregorian from that day), and Julian centuries from the
// chart's day number.
#include <cmath>

#include "orbexa.h"

// Day count from 1900 January 1 (0 for that day, -1 for 1899 December 31). Years are
// historical: -1 is 1 BC.
double PlanPos::dsew(int16_t d, int16_t m, int16_t y_in) {
  int32_t y = y_in;
  if (y < 0) y = y + 1;
  const int32_t n = 12 * y + m - 3;
  const double a = std::floor((5.0 * n + 1 + 2 * m) / 12.0 + (m < 3 ? 2 : 0));
  const double b = std::floor(n / 48.0);
  double r = d + a + b - 9904 + 30.0 * (m - 3) + 360.0 * (y - 1900);
  const bool gregorian = y > 1582 || (y == 1582 && (m > 10 || (m == 10 && d >= 15)));
  if (gregorian) r = r + std::floor(n / 4800.0) - std::floor(n / 1200.0) + 2;
  return r;
}

// t from the record's day number, through the calendar date and the hours of the day.
void PlanPos::jdEE_t() {
  double hours;
  int16_t day, month, year;
  from_julian(radix->jd, &hours, &day, &month, &year);
  t = (dsew(day, month, year) + hours / 24) / 36525;
}
