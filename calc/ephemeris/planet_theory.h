// SPDX-License-Identifier: MIT
// The planet theory's constants, mean orbital elements, outer-planet correction tables and the
// geocentric step, shared by its files and reached by its tests. Not exported.
#ifndef ORBEXA_EPHEMERIS_PLANET_THEORY_H
#define ORBEXA_EPHEMERIS_PLANET_THEORY_H

#include <cmath>
#include <cstdint>

#include "model/fast_arithmetic.h"
#include "model/fast_trig.h"
#include "orbexa.h"

namespace orbexa::ephemeris {

using orbexa::circle;
using orbexa::floor_of;
using orbexa::reduce;
using orbexa::reduce_positive;
using orbexa::reduce_positive_lanes;
using orbexa::remainder_360;
using orbexa::to_degrees;

// The planet theory's twelve-digit pi (see model/constants.h).
constexpr double kPi = orbexa::kTheoryPi;
constexpr double kTwoPi = orbexa::kTheoryTwoPi;
// Gaussian gravitational constant, AU^1.5 per day.
constexpr double kGauss = 0.01720209;
// Below this distance of E from pi the half-angle form of the true anomaly takes v = E itself
// (aphelion); the library forms sin v and cos v directly and needs no guard.
constexpr double kAphelionGuard = 5e-9;
using orbexa::kArcsecond;

// Internal linkage: each file that includes this has its own copy, compiled with its own
// options (the wide kernels are built for AVX2 and FMA), so that no copy built for one
// processor can stand in for another's.
namespace {

// Polar angle of (x, y) in [0, 2 pi) by the arc tangent of -x / y: pi or 0 on the x axis.
inline double polar_angle(double x, double y) {
  if (y == 0) return x < 0 ? kPi : 0.0;
  const double angle = std::atan(-x / y) + kPi / 2;
  // Half the directions have y below 0: adding pi times the comparison keeps that coin toss
  // out of the branch predictor (angle + 0 is angle itself, as angle > 0).
  return angle + kPi * static_cast<double>(y < 0);
}

// polar_angle of N lanes (N even), with the lane-wise arc tangent (within a few units in the last
// place of the library's).
template <int N>
inline void polar_angle_lanes(const double* x, const double* y, double* out) {
  double minus_x[N], a[N];
  for (int j = 0; j < N; ++j) minus_x[j] = -x[j];
  orbexa::arc_tangent_of_quotient_lanes<N>(minus_x, y, a);
  for (int j = 0; j < N; ++j) {
    const double angle = a[j] + kPi / 2 + kPi * static_cast<double>(y[j] < 0);
    const double on_axis = kPi * static_cast<double>(x[j] < 0);  // pi or 0
    out[j] = y[j] == 0 ? on_axis : angle;
  }
}

}  // namespace

// Mean orbital elements by body index (0 and 2 repeat the Earth's row and are not used):
// element n (0 mean anomaly, 1 eccentricity, 2 argument of perihelion, 3 inclination,
// 4 longitude of the ascending node) as c0, c1, c2 of c0 + c1 t + c2 t^2, radians, t in Julian
// centuries from 1900 January 1, 0h.
extern const double kElements[11][5][3];
// Semi-major axes, AU, by body index.
extern const double kSemiMajorAxis[11];

// Correction tables of Jupiter .. Pluto (body index 6..10), single precision as they were
// tabulated: the secular part s0, s1, s2 of each component (0 longitude, 1 latitude, 2 radius),
// and the periodic records, record 0 holding the term counts of the three components.
struct OuterCorrection {
  float secular[3][3];
  const float (*records)[3];
};
extern const OuterCorrection kOuterCorrections[5];

// The geocentric step of a planet (body index 3..10): latitude, daily motion, retrograde flag
// (1 only when the motion is below 0) and longitude with the sidereal offset, from the planet's
// heliocentric position X, Y, Z and velocity VX, VY and the Earth's position and velocity.
void write_geocentric(RADIX& r, int k, double X, double Y, double Z, double VX, double VY,
                      double ex, double ey, double evx, double evy);

// A planet's geocentric place: latitude and longitude in degrees (the longitude with the
// sidereal offset), daily motion in degrees per day.
struct Geocentric {
  double lat = 0, lon = 0, speed = 0;
};
// Writes it as body k: lat, speed, retro (1 only when the motion is below 0) and lon.
void store_geocentric(RADIX& r, int k, const Geocentric& g);

// The three corrections of body k (6..10; 0 for the others) at time t, as PlanPos::pert gives
// them: out[0] longitude and out[1] latitude in radians, out[2] radius in AU.
void outer_corrections(int k, double t, double out[3]);

// sqrt(a) of each body, formed once; the same value the literal formula computes.
extern const double kSqrtSemiMajorAxis[11];

}  // namespace orbexa::ephemeris

#endif  // ORBEXA_EPHEMERIS_PLANET_THEORY_H
