// SPDX-License-Identifier: MIT
// The frame of date of a chart (see frame_of_date.h).
#include "frame_of_date.h"

#include <cmath>

#include "model/fast_arithmetic.h"

namespace orbexa::houses {

double julian_centuries(double jd) { return jd / 36525.0; }

double mean_obliquity(double t) { return to_radians(23.45229444 - 0.0130125 * t); }

double mean_node(double t) { return circle((933060.0 - 6962911.0 * t + 7.5 * (t * t)) / 3600.0); }

// The sum s is in arc-seconds: minus the nutation in longitude, minus the general precession
// since T = 0.
double sidereal_offset(double t, double node) {
  const double twice_sun = (259205536.0 * t + 2013816.0) / 3600.0;
  const double s = 17.23 * std::sin(to_radians(node)) + 1.27 * std::sin(to_radians(twice_sun)) -
                   (1.11 * t + 5025.64) * t;
  return (s - 84038.27) / 3600.0;
}

double right_ascension_of_midheaven(double t, double ut, double geolon) {
  return to_radians(
      circle((6.6460656 + 2400.0513 * t + 0.00002581 * (t * t) + ut) * 15.0 - geolon));
}

}  // namespace orbexa::houses
