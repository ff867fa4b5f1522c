// SPDX-License-Identifier: MIT
// The positions against an independent ephemeris (Swiss Ephemeris with its data files) on
// random instants from 1800 to 2040. The bounds are the envelope of this theory's own errors
// with some margin: a larger error means a fault in a table or a formula, not the theory.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "orbexa.h"

namespace {

constexpr double kJulianDayOfDayZero = 2415020.0;
// The theory knows no light deflection. Near a superior conjunction the oracle's deflection by
// the Sun makes its daily motion jump for a few hours (by up to 0.01 deg/day for Saturn), so
// the oracle is asked without it; its positions move by 2 arcseconds at most.
constexpr int32 kOracleFlags = SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_NOGDEFL;

double circle_difference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

struct Bound {
  const char* name;
  int ours;    // slot of lon/lat/speed
  int32 swe;   // body of the oracle
  double lon;  // arcminutes
  double lat;  // arcminutes
};

const Bound kBounds[] = {
    {"Sun", 1, SE_SUN, 1.5, 1},          {"Moon", 2, SE_MOON, 2, 3},
    {"Mercury", 3, SE_MERCURY, 2, 1},    {"Venus", 4, SE_VENUS, 3, 1},
    {"Mars", 5, SE_MARS, 5, 1},          {"Jupiter", 6, SE_JUPITER, 1.5, 1},
    {"Saturn", 7, SE_SATURN, 1.5, 1},    {"Uranus", 8, SE_URANUS, 1.5, 1},
    {"Neptune", 9, SE_NEPTUNE, 2, 1},    {"Pluto", 10, SE_PLUTO, 8, 2},
    {"mean node", 11, SE_MEAN_NODE, 1, 0}, {"true node", 11, SE_TRUE_NODE, 3.5, 0},
};
constexpr double kSpeedBound = 0.003;  // degrees per day, Sun and planets

class Oracle : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static char path[] = "/usr/share/libswe/ephe";
    swe_set_ephe_path(path);
  }
  static void TearDownTestSuite() { swe_close(); }
};

TEST_F(Oracle, LongitudesLatitudesAndMotionsFrom1800To2040) {
  std::mt19937_64 rng(18002040);
  // 1800 January 1 to 2040 December 31, UT.
  std::uniform_real_distribution<double> day(to_julian(0, 1, 1, 1800), to_julian(0, 31, 12, 2040));
  constexpr int kInstants = 2400;
  double worst_lon[12] = {}, worst_lat[12] = {}, worst_speed[12] = {};
  double worst_at[12] = {};
  for (int n = 0; n < kInstants; ++n) {
    const double jd = day(rng);
    RADIX r;
    std::memset(&r, 0, sizeof r);
    r.jd = jd;
    PlanPos planets(&r, 0.0, 255);
    planets.jdEE_t();
    planets.planets_position();
    DEFAULTS true_node{}, mean_node{};
    mean_node.mean_node = 1;
    double node[2];
    MoonPos(&r, &mean_node).calc_moon();
    node[0] = r.lon[11];
    MoonPos(&r, &true_node).calc_moon();
    node[1] = r.lon[11];

    for (int b = 0; b < 12; ++b) {
      const Bound& bound = kBounds[b];
      double xx[6];
      char err[AS_MAXCH];
      const int32 rc = swe_calc_ut(jd + kJulianDayOfDayZero, bound.swe, kOracleFlags, xx, err);
      ASSERT_GE(rc, 0) << err;
      ASSERT_EQ(rc & SEFLG_SWIEPH, SEFLG_SWIEPH) << "data files missing: " << err;
      const double lon = b >= 10 ? node[b - 10] : r.lon[bound.ours];
      const double dlon = std::fabs(circle_difference(lon, xx[0])) * 60;
      if (dlon > worst_lon[b]) {
        worst_lon[b] = dlon;
        worst_at[b] = jd;
      }
      if (b < 10) {
        worst_lat[b] = std::max(worst_lat[b], std::fabs(r.lat[bound.ours] - xx[1]) * 60);
      }
      if (b != 1 && b < 10) {
        worst_speed[b] = std::max(worst_speed[b], std::fabs(r.speed[bound.ours] - xx[3]));
      }
    }
  }
  for (int b = 0; b < 12; ++b) {
    const Bound& bound = kBounds[b];
    std::printf("%-10s lon %6.3f'  lat %6.3f'  speed %.5f deg/day\n", bound.name, worst_lon[b],
                worst_lat[b], worst_speed[b]);
    EXPECT_LT(worst_lon[b], +bound.lon) << bound.name << " worst at day " << worst_at[b];
    if (b < 10) {
      EXPECT_LT(worst_lat[b], +bound.lat) << bound.name;
    }
    if (b != 1 && b < 10) {
      EXPECT_LT(worst_speed[b], kSpeedBound) << bound.name;
    }
  }
}

TEST_F(Oracle, DailyMotionOfTheMoonOverTheCentredDay) {
  // The whole-chart routine takes the Moon's motion as the difference of its positions half a
  // day either side of the instant; the oracle's difference over the same day is the measure.
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> day(to_julian(0, 1, 1, 1800), to_julian(0, 31, 12, 2040));
  double worst = 0;
  for (int n = 0; n < 1000; ++n) {
    const double jd = day(rng);
    RADIX r;
    std::memset(&r, 0, sizeof r);
    DEFAULTS d{};
    MoonPos moon(&r, &d);
    r.jd = jd + 0.5;
    moon.calc_moon();
    const double ahead = r.lon[2];
    r.jd = jd - 0.5;
    moon.calc_moon();
    const double motion = circle_difference(ahead, r.lon[2]);
    double plus[6], minus[6];
    char err[AS_MAXCH];
    swe_calc_ut(jd + 0.5 + kJulianDayOfDayZero, SE_MOON, kOracleFlags, plus, err);
    swe_calc_ut(jd - 0.5 + kJulianDayOfDayZero, SE_MOON, kOracleFlags, minus, err);
    worst = std::max(worst, std::fabs(motion - circle_difference(plus[0], minus[0])));
  }
  std::printf("Moon daily motion: worst %.5f deg/day\n", worst);
  EXPECT_LT(worst, 0.01);
}

}  // namespace
