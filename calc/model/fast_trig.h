// SPDX-License-Identifier: MIT
// Sine and cosine, arc tangent and arc sine for the hot paths, inlined and without branches, so
// that a loop over many arguments runs in parallel lanes.
//
// Sine and cosine: the argument is reduced by pi/2 in three parts (exact up to about a million
// radians, far beyond what the theories meet) and the two Taylor polynomials on [-pi/4, pi/4]
// are carried past the last bit. Arc tangent: reduced to [0, 1] by 1/x and to
// [-tan 15, tan 15 degrees] by the sum rule at 30 degrees (one quotient for both), then a Taylor polynomial to x^31 (the
// next term is below 1e-20 there). Results lie within a few units in the last place of the
// correctly rounded values (model/tests/fast_arithmetic_test.cpp). Not exported.
#ifndef ORBEXA_MODEL_FAST_TRIG_H
#define ORBEXA_MODEL_FAST_TRIG_H

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "constants.h"

namespace orbexa {

struct SineCosine {
  double s, c;
};

// Internal linkage: each file that includes this has its own copy, compiled with its own
// options (the wide kernels are built for AVX2 and FMA), so that no copy built for one
// processor can stand in for another's.
namespace {

namespace trig_detail {

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 as 33 + 33 + 53 bits: k * kHalfPi1 and k * kHalfPi2 are exact for |k| < 2^20.
constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
// Adding 1.5 * 2^52 rounds to the nearest integer k and leaves k's low bits in the low bits
// of the sum's significand.
constexpr double kRoundingShift = 0x1.8p52;
constexpr double kReducedLimit = 1e6;

// sin x and cos x for |x| < kReducedLimit, for one double (D = double, B = uint64_t) or for
// a pair of lanes (the compiler's two-double vectors).
template <class D, class B>
inline void reduced(D x, D& sine_out, D& cosine_out) {
  const D shifted = x * kTwoOverPi + kRoundingShift;
  const D k = shifted - kRoundingShift;
  const B quadrant = std::bit_cast<B>(shifted);
  const D r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;

  // Taylor series to r^17 and r^18; the next terms are below 1e-19 on [-pi/4, pi/4]. Each
  // polynomial in z is summed in pairs of terms and then in pairs of pairs (in z^2 and z^4), so
  // that its dependent steps are three rather than eight.
  const D z = r * r, z2 = z * z, z4 = z2 * z2;
  const D sp = ((-1.0 / 6 + z * (1.0 / 120)) + z2 * (-1.0 / 5040 + z * (1.0 / 362880))) +
               z4 * ((-1.0 / 39916800 + z * (1.0 / 6227020800)) +
                     z2 * (-1.0 / 1307674368000 + z * (1.0 / 355687428096000)));
  const D cp = ((1.0 / 24 + z * (-1.0 / 720)) + z2 * (1.0 / 40320 + z * (-1.0 / 3628800))) +
               z4 * ((1.0 / 479001600 + z * (-1.0 / 87178291200)) +
                     z2 * (1.0 / 20922789888000 + z * (-1.0 / 6402373705728000)));
  const B ps = std::bit_cast<B>(r + r * z * sp);
  const B pc = std::bit_cast<B>(1.0 - (0.5 * z - z * z * cp));

  // x = r + k pi/2: odd k swaps sine and cosine, the sign follows the quarter.
  const B swap = uint64_t{0} - (quadrant & 1);
  const B sin_sign = (quadrant & 2) << 62;
  const B cos_sign = ((quadrant + 1) & 2) << 62;
  sine_out = std::bit_cast<D>(((pc & swap) | (ps & ~swap)) ^ sin_sign);
  cosine_out = std::bit_cast<D>(((ps & swap) | (pc & ~swap)) ^ cos_sign);
}

// sin x alone for |x| < kReducedLimit: reduced by pi to [-pi/2, pi/2], one Taylor series to
// r^23 (the next term is below 1e-20 there), the sign from the parity of the multiple.
template <class D, class B>
inline D reduced_sine(D x) {
  const D shifted = x * (0.5 * kTwoOverPi) + kRoundingShift;
  const D k = shifted - kRoundingShift;
  const B parity = std::bit_cast<B>(shifted) & 1;
  const D r = ((x - k * (2 * kHalfPi1)) - k * (2 * kHalfPi2)) - k * (2 * kHalfPi3);
  // Summed in pairs of terms, then in z^2, z^4 and z^8 (four dependent steps, not ten).
  const D z = r * r, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
  const D p = (((-1.0 / 6 + z * (1.0 / 120)) + z2 * (-1.0 / 5040 + z * (1.0 / 362880))) +
               z4 * ((-1.0 / 39916800 + z * (1.0 / 6227020800)) +
                     z2 * (-1.0 / 1307674368000 + z * (1.0 / 355687428096000)))) +
              z8 * ((-1.0 / 121645100408832000 + z * (1.0 / 51090942171709440000.0)) +
                    z2 * (-1.0 / 25852016738884976640000.0));
  return std::bit_cast<D>(std::bit_cast<B>(r + r * z * p) ^ (parity << 63));
}

using Pair = double __attribute__((vector_size(16)));
using PairBits = uint64_t __attribute__((vector_size(16)));
using PairMask = int64_t __attribute__((vector_size(16)));
#if defined(__AVX2__)
// Four lanes, where the build has the instructions for them.
using Quad = double __attribute__((vector_size(32)));
using QuadBits = uint64_t __attribute__((vector_size(32)));
using QuadMask = int64_t __attribute__((vector_size(32)));
#endif

// a where the mask is set, b elsewhere.
template <class D, class M>
inline D select(M m, D a, D b) {
  return reinterpret_cast<D>((reinterpret_cast<M>(a) & m) | (reinterpret_cast<M>(b) & ~m));
}

constexpr double kTanPi12 = 0.2679491924311227;   // tan 15 degrees
constexpr double kRoot3 = 1.7320508075688772;     // tan 60 degrees
constexpr double kPiOver6 = kPi / 6;  // 0.5235987755982988, the double nearest pi / 6
constexpr double kPiOver2 = kHalfPi;

// atan(n / d) for a vector of lanes (D doubles, B their bits, M their masks), without forming
// the quotient first: with t = |n| / |d| or, above 1, |d| / |n| (top over bottom), atan t =
// pi/6 + atan((t sqrt 3 - 1) / (t + sqrt 3)) above tan 15 degrees, which lies within +-tan 15
// degrees; one division either way. NaN gives NaN, and so do n = d = 0; d = 0 alone gives
// +-pi/2, as the quotient's infinity would.
template <class D, class B, class M>
inline D arc_tangent_of_quotient(D n, D d) {
  constexpr uint64_t kSignBit = uint64_t{1} << 63;
  const B sign = (reinterpret_cast<B>(n) ^ reinterpret_cast<B>(d)) & kSignBit;
  const D an = reinterpret_cast<D>(reinterpret_cast<B>(n) & ~kSignBit);
  const D ad = reinterpret_cast<D>(reinterpret_cast<B>(d) & ~kSignBit);
  const M inverted = an > ad;
  const D top = select(inverted, ad, an), bottom = select(inverted, an, ad);
  const M shifted = top > bottom * kTanPi12;
  const D r = select(shifted, top * kRoot3 - bottom, top) /
              select(shifted, top + bottom * kRoot3, bottom);
  // Summed in pairs of terms, then in z^2, z^4 and z^8 (four dependent steps, not fourteen).
  const D z = r * r, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
  const D p = (((-1.0 / 3 + z * (1.0 / 5)) + z2 * (-1.0 / 7 + z * (1.0 / 9))) +
               z4 * ((-1.0 / 11 + z * (1.0 / 13)) + z2 * (-1.0 / 15 + z * (1.0 / 17)))) +
              z8 * (((-1.0 / 19 + z * (1.0 / 21)) + z2 * (-1.0 / 23 + z * (1.0 / 25))) +
                    z4 * ((-1.0 / 27 + z * (1.0 / 29)) + z2 * (-1.0 / 31)));
  const D zero = reinterpret_cast<D>(sign & 0);  // 0 in every lane
  const D sixth = zero + kPiOver6;
  const D a = select(shifted, sixth, zero) + (r + r * z * p);
  const D b = select(inverted, kPiOver2 - a, a);
  return reinterpret_cast<D>(reinterpret_cast<B>(b) | sign);
}

// atan x for a vector of lanes; NaN gives NaN, the infinities +-pi/2.
template <class D, class B, class M>
inline D arc_tangent(D x) {
  const D one = reinterpret_cast<D>(reinterpret_cast<B>(x) & 0) + 1.0;
  return arc_tangent_of_quotient<D, B, M>(x, one);
}

}  // namespace trig_detail

// Any argument: far ones and NaN go to the library functions.
inline SineCosine sine_cosine(double x) {
  if (!(std::fabs(x) < trig_detail::kReducedLimit)) return {std::sin(x), std::cos(x)};
  SineCosine sc;
  trig_detail::reduced<double, uint64_t>(x, sc.s, sc.c);
  return sc;
}

inline double sine(double x) { return sine_cosine(x).s; }

// N arguments at once (N even), each below a million radians in size (the callers' arguments
// are reduced angles or bounded by the theory's window): two lanes at a time (four where the
// build allows), no branch.
template <int N>
inline void sine_cosine_lanes(const double* x, double* s, double* c) {
  static_assert(N % 2 == 0, "whole pairs");
  using trig_detail::Pair;
  int j = 0;
#if defined(__AVX2__)
  for (; j + 4 <= N; j += 4) {
    trig_detail::Quad xq, sq, cq;
    std::memcpy(&xq, x + j, sizeof xq);
    trig_detail::reduced<trig_detail::Quad, trig_detail::QuadBits>(xq, sq, cq);
    std::memcpy(s + j, &sq, sizeof sq);
    std::memcpy(c + j, &cq, sizeof cq);
  }
#endif
  for (; j < N; j += 2) {
    Pair xp, sp, cp;
    std::memcpy(&xp, x + j, sizeof xp);
    trig_detail::reduced<Pair, trig_detail::PairBits>(xp, sp, cp);
    std::memcpy(s + j, &sp, sizeof sp);
    std::memcpy(c + j, &cp, sizeof cp);
  }
}

// Sines alone of N arguments (N even), under the same conditions.
template <int N>
inline void sine_lanes(const double* x, double* s) {
  static_assert(N % 2 == 0, "whole pairs");
  using trig_detail::Pair;
  int j = 0;
#if defined(__AVX2__)
  for (; j + 4 <= N; j += 4) {
    trig_detail::Quad xq;
    std::memcpy(&xq, x + j, sizeof xq);
    const trig_detail::Quad sq =
        trig_detail::reduced_sine<trig_detail::Quad, trig_detail::QuadBits>(xq);
    std::memcpy(s + j, &sq, sizeof sq);
  }
#endif
  for (; j < N; j += 2) {
    Pair xp;
    std::memcpy(&xp, x + j, sizeof xp);
    const Pair sp = trig_detail::reduced_sine<Pair, trig_detail::PairBits>(xp);
    std::memcpy(s + j, &sp, sizeof sp);
  }
}

// atan x of N arguments (N even), two lanes at a time (four where the build allows); any
// arguments.
template <int N>
inline void arc_tangent_lanes(const double* x, double* out) {
  static_assert(N % 2 == 0, "whole pairs");
  using trig_detail::Pair;
  int j = 0;
#if defined(__AVX2__)
  for (; j + 4 <= N; j += 4) {
    trig_detail::Quad xq;
    std::memcpy(&xq, x + j, sizeof xq);
    const trig_detail::Quad a = trig_detail::arc_tangent<trig_detail::Quad, trig_detail::QuadBits,
                                                         trig_detail::QuadMask>(xq);
    std::memcpy(out + j, &a, sizeof a);
  }
#endif
  for (; j < N; j += 2) {
    Pair xp;
    std::memcpy(&xp, x + j, sizeof xp);
    const Pair a =
        trig_detail::arc_tangent<Pair, trig_detail::PairBits, trig_detail::PairMask>(xp);
    std::memcpy(out + j, &a, sizeof a);
  }
}

// atan(n / d) of N pairs (N even), two lanes at a time (four where the build allows), without
// the quotient's own rounding; any arguments.
template <int N>
inline void arc_tangent_of_quotient_lanes(const double* n, const double* d, double* out) {
  static_assert(N % 2 == 0, "whole pairs");
  using trig_detail::Pair;
  int j = 0;
#if defined(__AVX2__)
  using trig_detail::Quad;
  for (; j + 4 <= N; j += 4) {
    Quad nq, dq;
    std::memcpy(&nq, n + j, sizeof nq);
    std::memcpy(&dq, d + j, sizeof dq);
    const Quad a = trig_detail::arc_tangent_of_quotient<Quad, trig_detail::QuadBits,
                                                        trig_detail::QuadMask>(nq, dq);
    std::memcpy(out + j, &a, sizeof a);
  }
#endif
  for (; j < N; j += 2) {
    Pair np, dp;
    std::memcpy(&np, n + j, sizeof np);
    std::memcpy(&dp, d + j, sizeof dp);
    const Pair a = trig_detail::arc_tangent_of_quotient<Pair, trig_detail::PairBits,
                                                        trig_detail::PairMask>(np, dp);
    std::memcpy(out + j, &a, sizeof a);
  }
}

// asin x of N arguments (N even) in [-1, 1], as the arc tangent of x over sqrt((1 - x)(1 + x)).
template <int N>
inline void arc_sine_lanes(const double* x, double* out) {
  double root[N];
  for (int j = 0; j < N; ++j) root[j] = std::sqrt((1.0 - x[j]) * (1.0 + x[j]));
  arc_tangent_of_quotient_lanes<N>(x, root, out);
}

inline double arc_tangent(double x) {
  const trig_detail::Pair a =
      trig_detail::arc_tangent<trig_detail::Pair, trig_detail::PairBits, trig_detail::PairMask>(
          trig_detail::Pair{x, x});
  return a[0];
}

}  // namespace

}  // namespace orbexa

#endif  // ORBEXA_MODEL_FAST_TRIG_H
