// Internal helpers of the angles, the house systems and the coordinate transforms: the two forms
// of the quadrant rule, the constants they share, and the semi-arc and pole kernels with their
// per-chart invariants already evaluated. Not exported.
#ifndef ORBEXA_HOUSES_HOUSE_MATH_H
#define ORBEXA_HOUSES_HOUSE_MATH_H

#include <cmath>

#include "model/fast_arithmetic.h"
#include "orbexa.h"

namespace orbexa::houses {

using orbexa::circle;
using orbexa::to_degrees;
using orbexa::to_radians;

using orbexa::kHalfPi;
using orbexa::kPi;
using orbexa::kTwoPi;
using orbexa::kZeroSubstitute;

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

// Direction of (x, y) in [0, 2pi) from the two-argument arc tangent: plus pi when negative, plus
// pi more when y is negative (the form the house systems use).
inline double pair_direction(double y, double x) {
  double theta = std::atan2(y, x);
  if (theta < 0.0) theta += kPi;
  if (y < 0.0) theta += kPi;
  return theta;
}

// What the semi-arc iteration needs of a chart, evaluated once for all four intermediate cusps.
struct SemiArcFrame {
  double ramc;          // R, radians
  double ramc_plus_pi;  // R + pi, as the iteration forms it
  double tan_obliq;     // tan of the obliquity
  double tan_lat;       // tan of the geographic latitude
  double cos_obliq;
};

SemiArcFrame semi_arc_frame(double ramc, double obliq, double geolat);

// The Placidus semi-arc iteration of one intermediate cusp on a prepared frame: ten rounds, no
// convergence test. `f` is -1 above the horizon (diurnal semi-arc), +1 below; *rho holds the
// starting right ascension and receives the last iterate; divisor is 3 or 1.5. Returns the
// cusp's longitude in degrees without the sidereal offset; NaN where the semi-arc is undefined
// (beyond the polar circles).
double semi_arc_cusp(const SemiArcFrame& frame, char f, double* rho, double divisor);

// The same iteration as the houses run it, for the four intermediate cusps at once and carried
// on the sine and cosine of the iterate: each round solves the trisection cubic
// 4c^3 - 3c = cos a for c = cos(a / 3) by Newton's method from the previous round's root
// instead of taking an arc cosine and a sine. Agrees with semi_arc_cusp to the last bits (well
// within 1e-9 degrees) but does not give the iterates.
struct PlacidusFrame {
  double sin_ramc, cos_ramc;
  double tan_obliq, tan_lat, cos_obliq;
};

// Longitudes in degrees without the sidereal offset, before the half turn of the two cusps
// below the horizon: [0] from ramc + 30 degrees (f = -1, divisor 3), [1] ramc + 60 (f = -1,
// divisor 1.5), [2] ramc + 120 (f = +1, divisor 1.5), [3] ramc + 150 (f = +1, divisor 3), as
// the semi-arc kernel returns them. False, leaving `lon` unspecified, where a semi-arc is
// undefined.
bool placidus_cusps(const PlacidusFrame& frame, double lon[4]);

// Ecliptic longitude in radians, [0, 2pi), of the point whose oblique ascension under `pole` is
// theta, for an obliquity `obliq` (all radians).
double pole_cusp(double obliq, double theta, double pole);

}  // namespace orbexa::houses

#endif  // ORBEXA_HOUSES_HOUSE_MATH_H
