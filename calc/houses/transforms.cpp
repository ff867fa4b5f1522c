// SPDX-License-Identifier: MIT
// Coordinate transforms: rectangular and polar in the plane, a rotation of spherical
// coordinates about the x axis, ecliptic to equatorial, and equatorial to the local horizon
// (local space) and to the prime vertical. None of them yields.
//
// Exact zeros of y in rec_to_pol and of the angle in pol_to_rec are replaced by a ten-millionth
// of a degree inside every call, so exact zeros in the input come out of the order of 1e-7
// degrees rather than as zeros.
#include <cmath>

#include "house_math.h"
#include "orbexa.h"

using orbexa::houses::kHalfPi;
using orbexa::houses::kTwoPi;
using orbexa::houses::kZeroSubstitute;
using orbexa::houses::quotient_direction;

extern "C" {

void rec_to_pol(double x, double y, double* r, double* theta) {
  if (y == 0.0) y = kZeroSubstitute;
  const double distance = std::sqrt(x * x + y * y);
  const double direction = quotient_direction(y, x, y);
  *r = distance;
  *theta = direction;
}

void pol_to_rec(double* x, double* y, double r, double theta) {
  if (theta == 0.0) theta = kZeroSubstitute;
  const double px = r * std::cos(theta), py = r * std::sin(theta);
  *x = px;
  *y = py;
}

// a latitude, b longitude, c tilt (radians) -> the latitude and the longitude in [0, 2pi) of the
// point in the frame rotated by c about the axis through longitude 0.
void coord_conv(double a, double b, double c, double* new_latitude, double* new_longitude) {
  double x, y, radius, angle;
  pol_to_rec(&x, &y, 1.0, a);
  double p = y;  // sin a
  pol_to_rec(&x, &y, x, b);
  double q = x;  // cos a cos b; (x, y, p) is now the unit vector of the point
  rec_to_pol(y, p, &radius, &angle);
  angle += c;
  pol_to_rec(&x, &y, radius, angle);
  p = std::asin(y);
  rec_to_pol(q, x, &radius, &angle);
  if (angle < 0.0) angle += kTwoPi;
  q = angle;
  *new_latitude = p;
  *new_longitude = q;
}

void eclip_to_equa(RADIX* radix, double longitude, double latitude, double* right_ascension,
                   double* declination) {
  double p, q;
  coord_conv(torad(latitude), torad(longitude), radix->obliq, &p, &q);
  *declination = todeg(p);
  *right_ascension = todeg(q);
}

// Azimuth from the east point through north, west and south; altitude above the horizon. South
// of the equator the tilt is geolat + 90 degrees, which gives every point diametrically opposite
// (azimuth + 180, altitude negated).
void local_space(RADIX* radix, double right_ascension, double declination, double* azimuth,
                 double* altitude) {
  const double lat = radix->geolat;
  const double tilt = lat >= 0.0 ? lat - kHalfPi : lat + kHalfPi;
  double p, q;
  coord_conv(torad(declination), torad(right_ascension) - (radix->ramc + kHalfPi), tilt, &p, &q);
  *azimuth = todeg(q);
  *altitude = todeg(p);
}

// Longitude along the prime vertical from the east point through the nadir, the west point and
// the zenith; latitude from the prime vertical, positive towards the north point.
void prime_vertical(RADIX* radix, double right_ascension, double declination, double* longitude,
                    double* latitude) {
  const double lat = radix->geolat;
  const double tilt = lat >= 0.0 ? lat : -(lat + kHalfPi);
  double p, q;
  coord_conv(torad(declination), torad(right_ascension) - (radix->ramc + kHalfPi), tilt, &p, &q);
  *longitude = todeg(q);
  *latitude = todeg(p);
}

}  // extern "C"
