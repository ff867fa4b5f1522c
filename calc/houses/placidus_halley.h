// SPDX-License-Identifier: MIT
// Halley's method on the Placidus condition, the fast path of the house table's semi-arcs
// within the polar circles (placidus_semi_arcs.cpp), with internal linkage: built in
// placidus_semi_arcs.cpp for any processor and in placidus_halley_wide.cpp for processors with
// AVX2 and FMA. Not exported.
#ifndef ORBEXA_HOUSES_PLACIDUS_HALLEY_H
#define ORBEXA_HOUSES_PLACIDUS_HALLEY_H

#include <cmath>
#include <cstdint>

#include "house_math.h"

// The four lanes travel as one vector; the functions taking it are internal and inlined, so
// the calling convention of such vectors on processors without AVX does not arise. (The note
// comes at the end of the including file, so it stays off there.)
#pragma GCC diagnostic ignored "-Wpsabi"

namespace orbexa::houses {

// The wide build of halley_on_the_condition.
bool halley_on_the_condition_wide(const PlacidusFrame& p, SemiArcLane* lane, int n);

namespace {

// A round or step that moves rho by less than this (radians; 0.86e-10 degrees, which moves the
// cusp by less than 1e-10 degrees) ends the lane's iteration.
constexpr double kSettled = 1.5e-12;

constexpr int kLanes = 4;

// Turns of the iterations below this size (radians) take their sine and cosine from the short
// series of small_turn; larger ones from the library.
constexpr double kSmallTurn = 0.3;

// sin x to x^9 and cos x to x^10 for |x| < kSmallTurn (the next terms are below 5e-14 and
// 2e-15 there, and a turn only sizes the next step of an iteration that goes on until its steps
// vanish), of one double or of a vector of lanes. Products with the coefficients, not
// quotients: the steps are one dependent chain.
template <class D>
inline void small_turn(D x, D& s, D& c) {
  const D z = x * x;
  s = x + x * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880))));
  c = 1.0 + z * (-1.0 / 2 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 +
                                                                   z * (-1.0 / 3628800)))));
}

// Within the polar circles, for the house table: Halley's method on the condition itself,
// written in y = a / 3 (a the semi-arc) and carried on c = cos y, s = sin y. With m = 1 for
// divisor 3 and m = 2 for divisor 1.5, the point is rho = ramc + m y above the horizon and
// ramc + pi - m y below, and the condition reads g(y) = cos 3y - k sin rho = 0 (k = f tan e
// tan phi), where cos 3y = 4c^3 - 3c, sin 3y = 3s - 4s^3 and sin rho, cos rho follow from the
// angle sums; g'(y) = -3 sin 3y + f k m cos rho and g''(y) = -9 cos 3y + k m^2 sin rho. The
// start is close to the definition's first round (y = arccos(k sin rho0) / 3); each step turns
// (c, s) by -2 g g' / (2 g'^2 - g g''), by short series for small steps. The steps converge
// cubically (about 5e-2, 5e-4, then below 1e-9 radians): once a step is below kLastStep the
// error it leaves is below 1e-15, so it is the last one, and the point is formed once more
// from the turned (c, s). Within the polar circles the root is unique and |cos 3y| <= |k| < 1
// keeps g' away from 0. Four lanes in lock-step. False, leaving the lanes as they were, when a
// step leaves [0, pi/3] or the steps do not settle: the caller then runs the rounds instead.
constexpr double kLastStep = 1e-6;

// The four lanes as one vector (two or four lanes to an instruction, as the processor allows),
// and its masks (all bits set where a comparison holds).
using Lanes = double __attribute__((vector_size(32)));
using Mask = int64_t __attribute__((vector_size(32)));

// a where the mask is set, b elsewhere.
inline Lanes where(Mask m, Lanes a, Lanes b) {
  return reinterpret_cast<Lanes>((reinterpret_cast<Mask>(a) & m) |
                                 (reinterpret_cast<Mask>(b) & ~m));
}

inline Lanes magnitude(Lanes x) {
  return reinterpret_cast<Lanes>(reinterpret_cast<Mask>(x) & 0x7fffffffffffffff);
}

inline bool any(Mask m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }

bool halley_on_the_condition(const PlacidusFrame& p, SemiArcLane* lane, int n) {
  Lanes c, s, k, f, m, sin_rho = {0, 0, 0, 0}, cos_rho = {0, 0, 0, 0};
  Mask settled, last = {0, 0, 0, 0};
  for (int i = 0; i < kLanes; ++i) {
    const SemiArcLane& l = lane[i < n ? i : 0];
    if (!(l.divisor == 3.0 || l.divisor == 1.5) || !(l.f == 1.0 || l.f == -1.0)) return false;
    f[i] = l.f;
    m[i] = l.divisor == 3.0 ? 1.0 : 2.0;
    k[i] = l.f * (p.tan_obliq * p.tan_lat);
    // cos y of the definition's first round, y = arccos(k sin rho0) / 3, to within 0.017 (exact
    // at y = 0 and y = pi/3): the steps take it the rest of the way.
    const double u = l.sin_rho * k[i];
    c[i] = 0.5 + 0.5 * std::sqrt((1.0 + u) / 2.0);
    s[i] = std::sqrt((1.0 - c[i]) * (1.0 + c[i]));
    settled[i] = i >= n ? -1 : 0;
  }
  const Mask single = m == 1.0, below = f == 1.0;
  const Lanes km2 = k * (m * m), fkm = f * k * m;
  constexpr int kSteps = 12;
  for (int step = 0; step < kSteps; ++step) {
    const Lanes cm = where(single, c, (c - s) * (c + s));
    const Lanes sm = where(single, s, 2.0 * s * c);
    // ramc + pi - m y below the horizon, ramc + m y above.
    const Lanes sr = where(below, p.cos_ramc * sm - p.sin_ramc * cm,
                           p.sin_ramc * cm + p.cos_ramc * sm);
    const Lanes cr = where(below, -(p.cos_ramc * cm + p.sin_ramc * sm),
                           p.cos_ramc * cm - p.sin_ramc * sm);
    sin_rho = where(settled, sin_rho, sr);
    cos_rho = where(settled, cos_rho, cr);
    settled |= last;  // the point after the last step is taken
    const Lanes cos3 = c * (4.0 * c * c - 3.0);
    const Lanes sin3 = s * (3.0 - 4.0 * s * s);
    const Lanes g = cos3 - k * sr;
    const Lanes slope = -3.0 * sin3 + fkm * cr;
    const Lanes bend = -9.0 * cos3 + km2 * sr;
    const Lanes delta = -2.0 * g * slope / (2.0 * slope * slope - g * bend);
    const Lanes size = magnitude(delta);
    if (any(~settled & ~(size < 0.5))) return false;
    settled |= m * size < kSettled;
    if (!any(~settled)) {
      // The norm of (c, s) has taken a few roundings per step: the point once more, from the
      // normalised pair.
      for (int i = 0; i < n; ++i) {
        const double norm = std::sqrt(sin_rho[i] * sin_rho[i] + cos_rho[i] * cos_rho[i]);
        lane[i].sin_rho = sin_rho[i] / norm;
        lane[i].cos_rho = cos_rho[i] / norm;
      }
      return true;
    }
    last = ~settled & (m * size < kLastStep);
    Lanes sd, cd;
    if (!any(~settled & ~(size < kSmallTurn))) {
      small_turn(delta, sd, cd);
    } else {
      for (int i = 0; i < kLanes; ++i) {
        if (std::fabs(delta[i]) < kSmallTurn) {
          small_turn(delta[i], sd[i], cd[i]);
        } else {
          sd[i] = std::sin(delta[i]);
          cd[i] = std::cos(delta[i]);
        }
      }
    }
    const Lanes next_c = c * cd - s * sd, next_s = s * cd + c * sd;
    c = where(settled, c, next_c);
    s = where(settled, s, next_s);
    if (any(~settled & ~((c >= 0.5) & (s >= 0.0)))) return false;  // y left [0, pi/3]
  }
  return false;
}

}  // namespace

}  // namespace orbexa::houses

#endif  // ORBEXA_HOUSES_PLACIDUS_HALLEY_H
