// SPDX-License-Identifier: MIT
// Angle and number helpers: sexagesimal to decimal, degrees and radians, reduction to one
// turn, circular distance and comparison, rounding to hundredths, integer and fractional part,
// sign. No state.
#include <cmath>

#include "constants.h"
#include "orbexa.h"

using orbexa::kPi;
using orbexa::kTwoPi;

extern "C" {

// (SGN(whole) * minutes * 60 + whole * 3600 + SGN(whole) * seconds) / 3600: the sign of the
// whole part carries onto minutes and seconds; a whole part of 0 counts as positive.
double todecimal(int16_t whole, int16_t minutes, int16_t seconds) {
  const double sign = SGN(whole);
  return (sign * minutes * 60.0 + whole * 3600.0 + sign * seconds) / 3600.0;
}

// Multiplies by pi first, then divides by 180.
double torad(double degrees) { return degrees * kPi / 180.0; }

// Multiplies by 180 first, then divides by pi.
double todeg(double radians) { return radians * 180.0 / kPi; }

// [0, 360); -1e-20 and the like give 360.0 itself, as -1e-20 + 360 rounds to 360.
double modcircle(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

double modcircle2(double radians) {
  double r = std::fmod(radians, kTwoPi);
  if (r < 0) r += kTwoPi;
  return r;
}

// Distance from 0 on the circle, [0, 180].
double distcircle(double degrees) {
  const double r = modcircle(degrees);
  return r > 180.0 ? 360.0 - r : r;
}

// 1 when a lies behind b on the circle; meant for values already in [0, 360).
int16_t circsmaller(double a, double b) {
  return std::fabs(a - b) < 180.0 ? (a < b) : (a >= b);
}

// 1 when a lies ahead of b on the circle; meant for values already in [0, 360).
int16_t circgreater(double a, double b) {
  return std::fabs(a - b) < 180.0 ? (a > b) : (a <= b);
}

// Two decimals, halves away from zero of the binary value: the product is kept in extended
// precision, so a value stored just below a half hundredth (2.345) rounds down.
double round2(double x) {
  const long double scaled = static_cast<long double>(x) * 100.0L + SGN(x) * 0.5L;
  return static_cast<double>(std::trunc(scaled)) / 100.0;
}

double INT(double x) {
  double whole;
  std::modf(x, &whole);
  return whole;
}

double FRAC(double x) {
  double whole;
  return std::modf(x, &whole);
}

double SGN(double x) { return x < 0 ? -1.0 : 1.0; }

}  // extern "C"
