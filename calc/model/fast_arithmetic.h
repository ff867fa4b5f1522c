// SPDX-License-Identifier: MIT
// The inlined arithmetic of the hot paths: modcircle, todeg and torad value for value (the calls
// through the exported helpers cost more than the arithmetic), a floor without a library call
// and the reductions built on it. Each gives the very value of the library function or general
// form it stands for; model/tests/fast_arithmetic_test.cpp holds them to it. Not exported.
#ifndef ORBEXA_MODEL_FAST_ARITHMETIC_H
#define ORBEXA_MODEL_FAST_ARITHMETIC_H

#include <cmath>
#include <cstring>

#include "constants.h"
#include "fast_trig.h"
#include "orbexa.h"

namespace orbexa {


// Internal linkage: each file that includes this has its own copy, compiled with its own
// options (the wide kernels are built for AVX2 and FMA), so that no copy built for one
// processor can stand in for another's.
namespace {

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

// fmod by 360 is exact, so on [-360, 720) the remainder is x, x - 360 or (below 0) x itself,
// to which modcircle then adds 360. Farther out (below 2^40 in size) x - 360 n with n the floor
// of x / 360 is exact too (360 n and the difference lie on the grid of x's last place), and so
// is the 360 added back where the quotient rounded up to n: the value modcircle gives, down to
// the sign of a zero remainder, without the library's remainder.
inline double circle(double degrees) {
  if (degrees >= 0.0 && degrees < 360.0) return degrees;
  if (degrees >= 360.0 && degrees < 720.0) return degrees - 360.0;
  if (degrees < 0.0 && degrees > -360.0) return degrees + 360.0;
  if (!(std::fabs(degrees) < 0x1p40)) return modcircle(degrees);  // far out, and NaN
  double r = degrees - floor_of(degrees / 360.0) * 360.0;
  if (r < 0.0) r += 360.0;
  if (r == 0.0 && degrees < 0.0) r = -0.0;
  return r;
}

// circle of N values at once, value for value: on (-360, 720) by selections that run
// lane-wise, elsewhere (and for NaN) by circle itself.
template <int N>
inline void circle_lanes(const double* degrees, double* out) {
  int far = 0;
  for (int j = 0; j < N; ++j) {
    const double v = degrees[j];
    const double raised = v < 0.0 ? v + 360.0 : v;
    out[j] = v >= 360.0 ? v - 360.0 : raised;
    far += static_cast<int>(!(v > -360.0 && v < 720.0));
  }
  if (far != 0)
    for (int j = 0; j < N; ++j) out[j] = circle(degrees[j]);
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

// reduce_positive of one vector of lanes (D doubles, M their masks), value for value where
// every quotient is below 2^51 in size; far collects the lanes where one is not (or is NaN).
template <class D, class M>
inline D reduce_positive_vector(D x, double m, M& far) {
  const D one = D{} + 1.0;
  const D q = x / m;
  const D nearest = (q + 0x1.8p52) - 0x1.8p52;
  const D k = nearest - reinterpret_cast<D>((nearest > q) & reinterpret_cast<M>(one));
  const D f = (q - k) * m;
  const D size = reinterpret_cast<D>(reinterpret_cast<M>(q) & 0x7fffffffffffffff);
  far |= ~(size < 0x1p51);
  return trig_detail::select(f >= m, f - m, f);
}

// reduce_positive of N values at once (N even), value for value: two lanes at a time (four
// where the build allows) on the nearest-integer floor, and the general form for all of them
// where some quotient is too large for it (never for the reduced angles of the theories).
// out must not be x.
template <int N>
inline void reduce_positive_lanes(const double* x, double m, double* out) {
  static_assert(N % 2 == 0, "whole pairs");
  using trig_detail::Pair;
  using trig_detail::PairMask;
  int j = 0;
  PairMask far = {0, 0};
#if defined(__AVX2__)
  using trig_detail::Quad;
  using trig_detail::QuadMask;
  if constexpr (N >= 4) {  // for fewer lanes the compiler need not see the wider loop
    QuadMask far4 = {0, 0, 0, 0};
    for (; j + 4 <= N; j += 4) {
      Quad v;
      std::memcpy(&v, x + j, sizeof v);
      v = reduce_positive_vector<Quad, QuadMask>(v, m, far4);
      std::memcpy(out + j, &v, sizeof v);
    }
    far |= PairMask{far4[0] | far4[2], far4[1] | far4[3]};
  }
#endif
  for (; j < N; j += 2) {
    Pair v;
    std::memcpy(&v, x + j, sizeof v);
    v = reduce_positive_vector<Pair, PairMask>(v, m, far);
    std::memcpy(out + j, &v, sizeof v);
  }
  if ((far[0] | far[1]) != 0)
    for (j = 0; j < N; ++j) out[j] = reduce_positive(x[j], m);
}

}  // namespace

}  // namespace orbexa

#endif
