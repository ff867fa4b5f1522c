// The inlined arithmetic of the hot paths: modcircle, todeg and torad value for value (the calls
// through the exported helpers cost more than the arithmetic), a floor without a library call
// and the reductions built on it. Each gives the very value of the library function or general
// form it stands for; model/tests/fast_arithmetic_test.cpp holds them to it. Not exported.
#ifndef ORBEXA_MODEL_FAST_ARITHMETIC_H
#define ORBEXA_MODEL_FAST_ARITHMETIC_H

#include <cmath>

#include "constants.h"
#include "orbexa.h"

namespace orbexa {


// Internal linkage: each file that includes this has its own copy, compiled with its own
// options (the wide kernels are built for AVX2 and FMA), so that no copy built for one
// processor can stand in for another's.
namespace {

// fmod by 360 is exact, so on [-360, 720) the remainder is x, x - 360 or (below 0) x itself,
// to which modcircle then adds 360.
inline double circle(double degrees) {
  if (degrees >= 0.0 && degrees < 360.0) return degrees;
  if (degrees >= 360.0 && degrees < 720.0) return degrees - 360.0;
  if (degrees < 0.0 && degrees > -360.0) return degrees + 360.0;
  return modcircle(degrees);  // far out, and NaN
}

// Times 180, then over pi; times pi, then over 180: the order of todeg and torad.
inline double to_degrees(double radians) { return radians * 180.0 / kPi; }
inline double to_radians(double degrees) { return degrees * kPi / 180.0; }


// fmod(x, 360), value for value: the remainder is exact, and for x in [0, 720) it is x itself
// or x - 360 (an exact subtraction there).
inline double remainder_360(double x) {
  if (x >= 0 && x < 720) return x >= 360 ? x - 360 : x;
  return std::fmod(x, 360);
}

// floor without a library call: the nearest integer (adding and subtracting 1.5 * 2^52 rounds
// to it), less one when above. The same value as std::floor.
inline double floor_of(double q) {
  if (!(std::fabs(q) < 0x1p51)) return std::floor(q);
  const double k = (q + 0x1.8p52) - 0x1.8p52;
  return k - static_cast<double>(k > q);  // no branch: the comparison is a coin toss
}

// x reduced into [0, m): the fraction of x / m scaled back, then moved in by one m where the
// floating-point product lands just outside.
inline double reduce(double x, double m) {
  const double q = x / m;
  double f = (q - floor_of(q)) * m;
  const int c1 = f < -m ? 1 : 0;
  const int c2 = f < 0 ? 1 : 0;
  const int c3 = f >= m ? 1 : 0;
  f = f + m * (c1 + c2 - c3);
  return f;
}

// The same reduction for a positive m, value for value: q - floor(q) is exact and lies in
// [0, 1), so f is never below 0 and reaches m only when the product rounds up to it.
inline double reduce_positive(double x, double m) {
  const double q = x / m;
  const double f = (q - floor_of(q)) * m;
  return f >= m ? f - m : f;
}

}  // namespace

}  // namespace orbexa

#endif
