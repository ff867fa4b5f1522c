// Internal parts of the ephemeris shared by its files and reached by its tests: the constants
// of the planet theory and of the lunar theory, the mean orbital elements, the outer-planet
// correction tables, the reduction both classes use, and the evaluation of the lunar series.
// Not exported.
#ifndef ORBEXA_EPHEMERIS_EPHEMERIS_INTERNAL_H
#define ORBEXA_EPHEMERIS_EPHEMERIS_INTERNAL_H

#include <cmath>
#include <cstdint>

#include "model/inline_helpers.h"
#include "orbexa.h"

namespace orbexa::ephemeris {

using orbexa::circle;
using orbexa::to_degrees;

// The planet theory works with pi to twelve digits, not full double precision; its last digits
// depend on it.
constexpr double kPi = 3.14159265359;
constexpr double kTwoPi = 6.28318530718;
// Gaussian gravitational constant, AU^1.5 per day.
constexpr double kGauss = 0.01720209;
// Below this distance of E from pi the half-angle form of the true anomaly takes v = E itself
// (aphelion); the library forms sin v and cos v directly and needs no guard.
constexpr double kAphelionGuard = 5e-9;
// Radians per arcsecond, as both theories write it.
constexpr double kArcsecond = 4.848136811e-06;

// The lunar theory reduces with full-precision 2 pi and converts degrees with its own constant.
constexpr double kMoonTwoPi = 6.283185307179586;
constexpr double kMoonDegree = 0.01745329252;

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

// Polar angle of (x, y) in [0, 2 pi) by the arc tangent of -x / y: pi or 0 on the x axis.
inline double polar_angle(double x, double y) {
  if (y == 0) return x < 0 ? kPi : 0.0;
  const double angle = std::atan(-x / y) + kPi / 2;
  // Half the directions have y below 0: adding pi times the comparison keeps that coin toss
  // out of the branch predictor (angle + 0 is angle itself, as angle > 0).
  return angle + kPi * static_cast<double>(y < 0);
}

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

// The three corrections of body k (6..10; 0 for the others) at time t, as PlanPos::pert gives
// them: out[0] longitude and out[1] latitude in radians, out[2] radius in AU.
void outer_corrections(int k, double t, double out[3]);

// sqrt(a) of each body, formed once; the same value the literal formula computes.
extern const double kSqrtSemiMajorAxis[11];

// The fundamental arguments of the lunar theory at day number jd, radians. F, l and D are
// differences of reduced values and stay unreduced.
struct MoonArguments {
  double T;   // Julian centuries from 1900 January 1, 0h
  double L0;  // mean longitude of the Moon
  double N;   // mean longitude of the ascending node
  double F;   // argument of latitude
  double l;   // mean anomaly of the Moon
  double lp;  // mean anomaly of the Sun
  double D;   // mean elongation
};
MoonArguments moon_arguments(double jd);

// The four sums of the lunar theory, arcseconds: s1 the longitude series, s2 the auxiliary
// series of the latitude argument, s3 the latitude (leading term and its series), s4 the true
// node minus the mean node. Every sine of an integer combination of l, l', F and D comes from
// the sines and cosines of the four arguments by the angle-addition rules; the terms are summed
// in the order of the theory.
struct MoonSums {
  double s1, s2, s3, s4;
};
MoonSums moon_series(const MoonArguments& a);

// s1 and s4 alone (s2 and s3 left 0) of two instants at once, the same values as moon_series
// gives them: what the daily motions of the Moon and the node need.
void moon_longitude_node_series(const MoonArguments& a, const MoonArguments& b, MoonSums& sa,
                                MoonSums& sb);

// The Moon's and the node's longitudes, degrees, at day numbers jd_a and jd_b, as calc_moon
// writes them into lon[2] and lon[11] (with the sidereal offset when it is not 0; the mean
// node when mean_node is not 0).
struct MoonAndNode {
  double moon, node;
};
void moon_and_node(double jd_a, double jd_b, double sid_offset, unsigned char mean_node,
                   MoonAndNode& at_a, MoonAndNode& at_b);

}  // namespace orbexa::ephemeris

#endif  // ORBEXA_EPHEMERIS_EPHEMERIS_INTERNAL_H
