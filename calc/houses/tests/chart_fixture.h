// SPDX-License-Identifier: MIT
// Charts for the tests of the angles, houses and transforms: a record with only the instant and
// the place filled, and the distance of two longitudes on the circle.
#ifndef ORBEXA_HOUSES_TESTS_CHART_FIXTURE_H
#define ORBEXA_HOUSES_TESTS_CHART_FIXTURE_H

#include <cmath>
#include <cstring>

#include "orbexa.h"

namespace houses_test {

constexpr double kPi = 3.141592653589793;

inline double deg2rad(double d) { return d * kPi / 180.0; }
inline double rad2deg(double r) { return r * 180.0 / kPi; }

// Distance of two angles in degrees, on the circle (0 <= result <= 180).
inline double arc(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

struct Chart {
  RADIX radix;
  DEFAULTS defaults;

  Chart(double jd, double ut, double geolon_deg, double geolat_deg, bool sidereal = false,
        int system = 8) {
    std::memset(&radix, 0, sizeof radix);
    std::memset(&defaults, 0, sizeof defaults);
    radix.jd = jd;
    radix.ut = ut;
    radix.geolon = geolon_deg;
    radix.geolat = deg2rad(geolat_deg);
    defaults.sidereal = sidereal ? 1 : 0;
    defaults.house_system = static_cast<signed char>(system);
  }
};

}  // namespace houses_test

#endif
