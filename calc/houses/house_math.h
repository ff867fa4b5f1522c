// SPDX-License-Identifier: MIT
// Internal helpers of the angles, the house systems and the coordinate transforms: the two forms
// of the quadrant rule, the constants they share, and the semi-arc and pole kernels with their
// per-chart invariants already evaluated. Not exported.
#ifndef ORBEXA_HOUSES_HOUSE_MATH_H
#define ORBEXA_HOUSES_HOUSE_MATH_H

#include <cmath>

#include "model/fast_arithmetic.h"
#include "model/fast_trig.h"
#include "orbexa.h"

namespace orbexa::houses {

using orbexa::circle;
using orbexa::to_degrees;
using orbexa::to_radians;

using orbexa::kHalfPi;
using orbexa::kPi;
using orbexa::kTwoPi;
using orbexa::kZeroSubstitute;

// Internal linkage: each file that includes this has its own copy, compiled with its own
// options (the wide kernels are built for AVX2 and FMA), so that no copy built for one
// processor can stand in for another's.
namespace {

// Direction from the arc tangent of a quotient: atan(y / x), plus pi when negative, plus pi more
// when `sine_side` is negative. The angles pass y itself as the sine side (the midheaven passes
// sin ramc). At x exactly 0 the quotient is undefined; the result is then the direction the rule
// approaches, pi/2, or 3pi/2 when the sine side is negative (never NaN, also for y = 0).
inline double quotient_direction(double y, double x, double sine_side) {
  double theta = x == 0.0 ? kHalfPi : std::atan(y / x);
  if (theta < 0.0) theta += kPi;
  if (sine_side < 0.0) theta += kPi;
  return theta;
}

// quotient_direction of N lanes (N even) with the lane-wise arc tangent of the quotient
// (within a few units in the last place of the library's); at x exactly 0 the arc tangent of
// 1 / +0, pi/2.
template <int N>
inline void quotient_direction_lanes(const double* y, const double* x, const double* sine_side,
                                     double* out) {
  double n[N], d[N], a[N];
  for (int j = 0; j < N; ++j) {
    n[j] = x[j] == 0.0 ? 1.0 : y[j];
    d[j] = x[j] == 0.0 ? 0.0 : x[j];
  }
  orbexa::arc_tangent_of_quotient_lanes<N>(n, d, a);
  for (int j = 0; j < N; ++j) {
    double theta = a[j];
    if (theta < 0.0) theta += kPi;
    if (sine_side[j] < 0.0) theta += kPi;
    out[j] = theta;
  }
}

// Direction of (x, y) in [0, 2pi) from the two-argument arc tangent: plus pi when negative, plus
// pi more when y is negative (the form the house systems use).
inline double pair_direction(double y, double x) {
  double theta = std::atan2(y, x);
  if (theta < 0.0) theta += kPi;
  if (y < 0.0) theta += kPi;
  return theta;
}

}  // namespace

// The Placidus semi-arc iteration of up to four intermediate cusps at once
// (placidus_semi_arcs.cpp), on what it needs of the chart's frame, evaluated once.
struct PlacidusFrame {
  double sin_ramc, cos_ramc;
  double tan_obliq, tan_lat, cos_obliq;
  double ramc = 0, ramc_plus_pi = 0;  // radians; read only by the literal rounds
};

// One cusp of the iteration. In: f (-1 above the horizon, the diurnal semi-arc; +1 below, the
// nocturnal one), divisor (3 or 1.5; any other positive value goes through the arc cosine),
// and the starting right ascension: sin and cos of it, or for the literal rounds rho itself
// (radians). Out: the last iterate in the same form (sin and cos of it in both), and the
// cusp's longitude in degrees, [0, 360), without the sidereal offset and before the half turn
// of the cusps below the horizon.
struct SemiArcLane {
  double f, divisor;
  double sin_rho, cos_rho;
  double rho = 0;
  double longitude = 0;
};

// Iterates lanes[0..n), n <= 4, to the point where a round moves it by less than 1e-10
// degrees (at most 400 rounds). `literal` runs the rounds as the definition writes them (arc
// cosine, rho = ramc + a / d or (ramc + pi) - a / d, sin rho): ten rounds, then on while a round
// still moves the point, which gives the iterate itself and, where ten rounds had converged,
// their very bits. Otherwise, within the polar circles, Halley's steps on the condition itself
// find the point (placidus_halley.h); beyond them, or where those steps do not settle, the
// rounds carry sin and cos of rho, take cos(a / 3) from the trisection cubic and go on by
// Newton's method after the first: the same point within a few units in the last place, in a
// third of the rounds. False,
// leaving the lanes unspecified, where a semi-arc is undefined (beyond the polar circles for
// part of the day).
bool placidus_semi_arcs(const PlacidusFrame& frame, SemiArcLane* lanes, int n, bool literal);

// True when `direction` lies in the eastern half of the ecliptic, the half after `midheaven` in
// the order of the signs, (mc, mc + pi), as the rising point does (radians, both in [0, 2pi));
// the ends of the half count as not.
bool east_of_midheaven(double direction, double midheaven);

// The trigonometry of a chart's frame that the angles and every house system share: of ramc,
// the obliquity and the latitude (the record's ramc, obliq, geolat).
struct FrameTrig {
  double sin_ramc, cos_ramc, tan_ramc, sin_obliq, cos_obliq, tan_lat;
};
FrameTrig frame_trig(const RADIX* r);

// The four angles of the record's frame into asc, mc, vertex, eastpoint, yielding after each;
// and the cusps by the settings' house system (Angles::houses), yielding once at the end.
void store_angles(RADIX* r, const FrameTrig& t);
void cast_houses(RADIX* r, const DEFAULTS* d, const FrameTrig& t);

// True beyond the polar circles: |geolat| >= pi/2 - obliq (radians).
bool beyond_polar_circle(double geolat, double obliq);

// True where the ascendant formula (arc tangent of cos ramc over -sin ramc cos e - tan phi
// sin e) gives the setting point of the ecliptic rather than the rising one: only beyond the
// polar circles, for part of the day. The ascendant and the house systems whose first cusp is
// that formula take the opposite points there.
bool ascendant_formula_sets(const RADIX* r, const FrameTrig& t);

// Ecliptic longitude in radians, [0, 2pi), of the point whose oblique ascension under `pole` is
// theta, for an obliquity `obliq` (all radians).
double pole_cusp(double obliq, double theta, double pole);

}  // namespace orbexa::houses

#endif  // ORBEXA_HOUSES_HOUSE_MATH_H
