// SPDX-License-Identifier: MIT
// The worked values of the angles, the nine house systems and the transforms, each compared to
// the rounding in which it is printed; and the points at which the steps yield.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "chart_fixture.h"
#include "host_hooks.h"
#include "orbexa.h"

namespace {

using houses_test::arc;
using houses_test::Chart;
using houses_test::deg2rad;
using houses_test::kPi;
using houses_test::rad2deg;

// A printed value with `decimals` decimals holds the true one within half a unit of the last
// place (plus a hair for the binary representation of the printed figure).
double half_unit(int decimals) { return 0.5 * std::pow(10.0, -decimals) + 1e-12; }

TEST(AnglesWorkedValues, TropicalSiderealAndDayZero) {
  struct Case {
    const char* what;
    double jd, lat;
    bool sidereal;
    double tcent, obliq, node, sid, ramc, mc, asc, vertex, east;  // NaN: not printed
    int decimals;
  };
  const double n = NAN;
  const Case cases[] = {
      {"2000-01-01 12h UT, 45N", 36525, 45, false, 1, 23.43928, 125.0435, 0, 280.4609, 279.6145,
       19.7948, 187.9507, 11.3781, 4},
      {"same, sidereal", 36525, 45, true, 1, 23.43928, 125.0435, -24.7365, 280.4609, 254.8780,
       355.0584, n, n, 4},
      {"day 0 at latitude 0", 0, 0, false, 0, 23.45229, 259.1833, 0, 279.6910, n, 10.5448,
       180.0000, 10.5448, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chart chart(c.jd, 12, 0, c.lat, c.sidereal);
    Angles a(&chart.radix, &chart.defaults);
    a.angles();
    const RADIX& r = chart.radix;
    const double tol = half_unit(c.decimals);
    EXPECT_EQ(double(r.tcent), c.tcent);
    EXPECT_NEAR(rad2deg(r.obliq), c.obliq, half_unit(5));
    EXPECT_NEAR(a.node, c.node, tol);
    EXPECT_NEAR(rad2deg(r.ramc), c.ramc, tol);
    if (!c.sidereal) {
      EXPECT_EQ(double(r.sid_offset), 0.0);  // exactly 0, not merely small
    } else {
      EXPECT_NEAR(r.sid_offset, c.sid, tol);
    }
    if (!std::isnan(c.mc)) { EXPECT_NEAR(r.mc, c.mc, tol); }
    EXPECT_NEAR(r.asc, c.asc, tol);
    if (!std::isnan(c.vertex)) { EXPECT_NEAR(arc(r.vertex, c.vertex), 0.0, tol); }
    if (!std::isnan(c.east)) { EXPECT_NEAR(r.eastpoint, c.east, tol); }
  }
}

TEST(AnglesWorkedValues, SiderealMovesEveryAngleByTheOffsetAndLeavesRamc) {
  Chart tropical(36525, 12, 0, 45, false), sidereal(36525, 12, 0, 45, true);
  Angles(&tropical.radix, &tropical.defaults).angles();
  Angles(&sidereal.radix, &sidereal.defaults).angles();
  const double off = sidereal.radix.sid_offset;
  EXPECT_EQ(double(sidereal.radix.ramc), double(tropical.radix.ramc));
  EXPECT_EQ(double(sidereal.radix.obliq), double(tropical.radix.obliq));
  const RADIX &s = sidereal.radix, &t = tropical.radix;
  const double shifted[][2] = {
      {s.asc, t.asc}, {s.mc, t.mc}, {s.vertex, t.vertex}, {s.eastpoint, t.eastpoint}};
  for (const auto& pair : shifted) EXPECT_NEAR(arc(pair[0], pair[1] + off), 0.0, 1e-12);
}

TEST(AnglesWorkedValues, StepsUseWhatTheRecordHolds) {
  // The ascendant computed before any ramc() takes the record's ramc, obliquity and offset.
  Chart chart(0, 0, 0, 45);
  chart.radix.ramc = deg2rad(280.4609);
  chart.radix.obliq = deg2rad(23.43928);
  chart.radix.sid_offset = 10;
  Angles a(&chart.radix, &chart.defaults);
  a.ascendant();
  EXPECT_NEAR(chart.radix.asc, 29.7948, 2e-4);
  EXPECT_EQ(double(chart.radix.tcent), 0.0);  // not touched
}

// Rows of the printed cusp table, 2000-01-01 12h UT at 45 degrees north, tropical.
struct CuspRow {
  int system;
  const char* name;
  double cusp[12];
};
const CuspRow kCuspTable[] = {
    {0, "Meridian", {11.378, 42.911, 71.965, 99.614, 128.044, 158.853, 191.378, 222.911, 251.965,
                     279.614, 308.044, 338.853}},
    {1, "Regiomontanus", {19.795, 61.415, 83.465, 99.614, 117.525, 147.260, 199.795, 241.415,
                          263.465, 279.614, 297.525, 327.260}},
    {2, "Porphyry", {19.795, 46.401, 73.008, 99.614, 133.008, 166.401, 199.795, 226.401, 253.008,
                     279.614, 313.008, 346.401}},
    {3, "Equal", {19.795, 49.795, 79.795, 109.795, 139.795, 169.795, 199.795, 229.795, 259.795,
                  289.795, 319.795, 349.795}},
    {4, "Morinus", {9.614, 38.044, 68.853, 101.378, 132.911, 161.965, 189.614, 218.044, 248.853,
                    281.378, 312.911, 341.965}},
    {5, "Koch", {19.795, 54.402, 79.710, 99.614, 124.695, 158.989, 199.795, 234.402, 259.710,
                 279.614, 304.695, 338.989}},
    {6, "Topocentric", {19.795, 56.294, 79.524, 99.614, 121.310, 150.842, 199.795, 236.294,
                        259.524, 279.614, 301.310, 330.842}},
    {7, "Campanus", {19.795, 69.482, 87.868, 99.614, 112.279, 135.868, 199.795, 249.482, 267.868,
                     279.614, 292.279, 315.868}},
    {8, "Placidus", {19.795, 56.490, 79.752, 99.614, 121.159, 150.802, 199.795, 236.490, 259.752,
                     279.614, 301.159, 330.802}},
};

TEST(HousesWorkedValues, CuspTableOfAllNineSystems) {
  for (const CuspRow& row : kCuspTable) {
    SCOPED_TRACE(row.name);
    Chart chart(36525, 12, 0, 45, false, row.system);
    chart.radix.cusp[0] = 1234.5;  // never written
    Angles a(&chart.radix, &chart.defaults);
    a.angles();
    a.houses();
    for (int k = 1; k <= 12; ++k) EXPECT_NEAR(chart.radix.cusp[k], row.cusp[k - 1], half_unit(3)) << k;
    EXPECT_EQ(double(chart.radix.cusp[13]), double(chart.radix.cusp[1]));
    EXPECT_EQ(double(chart.radix.cusp[0]), 1234.5);
  }
}

TEST(HousesWorkedValues, QuadrantSystemsStartAtTheAngles) {
  for (int system : {1, 2, 5, 6, 7, 8}) {
    Chart chart(31000.3, 7.2, -20, -33, false, system);
    Angles a(&chart.radix, &chart.defaults);
    a.angles();
    a.houses();
    // Campanus is off by what its extra millionth of a degree moves.
    const double tol = system == 7 ? 5e-6 : 1e-9;
    EXPECT_NEAR(arc(chart.radix.cusp[1], chart.radix.asc), 0.0, tol) << system;
    EXPECT_NEAR(arc(chart.radix.cusp[10], chart.radix.mc), 0.0, tol) << system;
  }
  Chart meridian(31000.3, 7.2, -20, -33, false, 0);
  Angles a(&meridian.radix, &meridian.defaults);
  a.angles();
  a.houses();
  EXPECT_NEAR(arc(meridian.radix.cusp[1], meridian.radix.eastpoint), 0.0, 1e-9);
}

TEST(HousesWorkedValues, SiderealShiftsEveryCuspOfEverySystem) {
  for (int system = 0; system <= 8; ++system) {
    Chart tropical(36525, 12, 0, 45, false, system), sidereal(36525, 12, 0, 45, true, system);
    for (Chart* c : {&tropical, &sidereal}) {
      Angles a(&c->radix, &c->defaults);
      a.angles();
      a.houses();
    }
    const double off = sidereal.radix.sid_offset;
    for (int k = 1; k <= 13; ++k)
      EXPECT_NEAR(arc(sidereal.radix.cusp[k], tropical.radix.cusp[k] + off), 0.0, 1e-9)
          << "system " << system << " cusp " << k;
  }
}

TEST(HousesWorkedValues, EveryOtherCodeIsPlacidus) {
  Chart reference(36525, 12, 0, 45, false, 8);
  Angles ra(&reference.radix, &reference.defaults);
  ra.angles();
  ra.houses();
  for (int code : {9, 100, 127, -1, -128}) {
    Chart chart(36525, 12, 0, 45, false, code);
    Angles a(&chart.radix, &chart.defaults);
    a.angles();
    a.houses();
    EXPECT_EQ(std::memcmp(chart.radix.cusp, reference.radix.cusp, sizeof chart.radix.cusp), 0)
        << code;
  }
}

TEST(HousesWorkedValues, NeitherHelperUsesTheObjectsRecord) {
  Chart own(0, 0, 0, 10), other(36525, 12, 0, 45);
  Angles(&other.radix, &other.defaults).angles();
  Angles a(&own.radix, &own.defaults);  // own record left empty
  double rho = other.radix.ramc + deg2rad(120);
  EXPECT_NEAR(a.func_1770(&other.radix, +1, &rho, 1.5), 56.490, half_unit(3));
  const double start = other.radix.ramc + deg2rad(150);
  rho = start;
  EXPECT_NEAR(a.func_1770(&other.radix, +1, &rho, 3), 79.752, half_unit(3));
  EXPECT_NE(rho, start);  // the last iterate comes back
  // Under the latitude's own pole, 90 degrees of oblique ascension past ramc is the ascendant.
  const double lambda =
      a.func_1670(&other.radix, std::fmod(other.radix.ramc + deg2rad(90), 2 * kPi),
                  other.radix.geolat);
  EXPECT_NEAR(rad2deg(lambda), other.radix.asc, 1e-9);
  EXPECT_GE(lambda, 0.0);
  EXPECT_LT(lambda, 2 * kPi);
}

TEST(TransformsWorkedValues, EclipticToEquatorial) {
  Chart chart(0, 0, 0, 0);
  chart.radix.obliq = deg2rad(23.43928194);
  struct Case {
    double lon, lat, ra, dec;
  } cases[] = {{90, 0, 90.0000, 23.4393}, {30, 0, 27.9106, 11.4720}, {45, 5, 40.9667, 21.1103}};
  for (const Case& c : cases) {
    double ra = -1, dec = -1;
    eclip_to_equa(&chart.radix, c.lon, c.lat, &ra, &dec);
    EXPECT_NEAR(ra, c.ra, half_unit(4)) << c.lon << " " << c.lat;
    EXPECT_NEAR(dec, c.dec, half_unit(4)) << c.lon << " " << c.lat;
  }
  // Exact zeros come out as values of the order of 1e-7 degrees, not as zeros.
  double ra = -1, dec = -1;
  eclip_to_equa(&chart.radix, 0, 0, &ra, &dec);
  EXPECT_NE(ra, 0.0);
  EXPECT_NE(dec, 0.0);
  EXPECT_LT(std::fabs(ra), 1e-6);
  EXPECT_LT(std::fabs(dec), 1e-6);
}

TEST(TransformsWorkedValues, LocalSpaceAndPrimeVerticalNorthAndSouth) {
  enum Fn { kLocal, kPrime };
  struct Case {
    const char* what;
    Fn fn;
    double lat, ra, dec;
    double first, second;  // azimuth and altitude, or longitude and latitude; NaN: not printed
  } cases[] = {
      {"equator on the meridian, 45N", kLocal, 45, 100, 0, 270, 45},
      {"celestial pole, 45N", kLocal, 45, 100, 90, 90, 45},
      {"equator on the meridian, 45S", kLocal, -45, 100, 0, 270, -45},
      {"zenith, 45S", kLocal, -45, 100, -45, NAN, -90},
      {"zenith, 45N", kPrime, 45, 100, 45, 270, 0},
      {"zenith, 30S", kPrime, -30, 100, -30, 270, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chart chart(0, 0, 0, c.lat);
    chart.radix.ramc = deg2rad(100);
    double first = NAN, second = NAN;
    if (c.fn == kLocal) {
      local_space(&chart.radix, c.ra, c.dec, &first, &second);
    } else {
      prime_vertical(&chart.radix, c.ra, c.dec, &first, &second);
    }
    ASSERT_FALSE(std::isnan(first));
    ASSERT_FALSE(std::isnan(second));
    if (!std::isnan(c.first)) { EXPECT_NEAR(arc(first, c.first), 0.0, 1e-6); }
    EXPECT_NEAR(second, c.second, 1e-6);
  }
}

TEST(TransformsWorkedValues, SouthernLocalSpaceIsTheOppositePoint) {
  // South of the equator the frame is tilted by geolat + 90 degrees instead of geolat - 90: half
  // a turn further about the east-west axis, so the altitude is negated and the azimuth mirrored
  // (360 - azimuth; on the north-south line that is the opposite azimuth).
  Chart south(0, 0, 0, -40);
  south.radix.ramc = deg2rad(57);
  for (double dec : {-60.0, -10.0, 0.0, 25.0, 70.0}) {
    for (double ra : {0.0, 100.0, 200.0, 300.0}) {
      double az, alt, p, q;
      local_space(&south.radix, ra, dec, &az, &alt);
      coord_conv(deg2rad(dec), deg2rad(ra) - (south.radix.ramc + kPi / 2),
                 south.radix.geolat - kPi / 2, &p, &q);
      EXPECT_NEAR(arc(az, 360 - rad2deg(q)), 0.0, 1e-6) << ra << " " << dec;
      EXPECT_NEAR(alt, -rad2deg(p), 1e-6) << ra << " " << dec;
    }
  }
}

TEST(TransformsWorkedValues, SubstitutesOfExactZeros) {
  double r = 0, theta = 0;
  rec_to_pol(-1, 0, &r, &theta);
  EXPECT_DOUBLE_EQ(r, 1.0);
  EXPECT_LT(theta, kPi);
  EXPECT_NEAR(theta, kPi, 2e-9);
  double x = 0, y = 0;
  pol_to_rec(&x, &y, 2, 0);
  EXPECT_EQ(x, 2 * std::cos(1.7453e-09));
  EXPECT_NEAR(y, 3.4906e-09, 1e-22);
}

TEST(TransformsWorkedValues, QuadrantRuleAtXExactlyZero) {
  struct Case {
    double x, y, theta;
  } cases[] = {{0, 2, kPi / 2}, {0, -2, 3 * kPi / 2}, {-0.0, 2, kPi / 2}, {-0.0, -2, 3 * kPi / 2},
               {0, 0, kPi / 2}};  // y = 0 becomes 1.7453e-09: straight up
  for (const Case& c : cases) {
    double r = NAN, theta = NAN;
    rec_to_pol(c.x, c.y, &r, &theta);
    EXPECT_DOUBLE_EQ(theta, c.theta) << c.x << " " << c.y;
    EXPECT_DOUBLE_EQ(r, std::fabs(c.y == 0 ? 1.7453e-09 : c.y));
  }
  // A full turn of directions by quadrant, away from the axes.
  for (int deg = 5; deg < 360; deg += 10) {
    double r, theta;
    rec_to_pol(std::cos(deg2rad(deg)), std::sin(deg2rad(deg)), &r, &theta);
    EXPECT_NEAR(rad2deg(theta), deg, 1e-9);
  }
}

TEST(AnglesWorkedValues, QuadrantRuleAtXExactlyZeroGivesNoNaN) {
  // Obliquity pi/2 and ramc 0: the east point's x is -sin 0 * cos(pi/2) = -0 exactly with
  // y = 1, the vertex's and the ascendant's x vanish with them at latitude 0.
  Chart chart(0, 0, 0, 0);
  chart.radix.ramc = 0;
  chart.radix.obliq = 0;
  Angles a(&chart.radix, &chart.defaults);
  a.eastpoint();
  a.ascendant();
  a.midheaven();
  a.vertex();
  EXPECT_DOUBLE_EQ(double(chart.radix.eastpoint), 90.0);
  EXPECT_DOUBLE_EQ(double(chart.radix.asc), 90.0);
  EXPECT_DOUBLE_EQ(double(chart.radix.mc), 0.0);
  EXPECT_FALSE(std::isnan(chart.radix.vertex));
  chart.radix.ramc = kPi;  // cos pi = -1, sin pi ~ 1.2e-16: x ~ -1.2e-16, not 0
  a.eastpoint();
  EXPECT_NEAR(chart.radix.eastpoint, 270.0, 1e-9);
}

TEST(Yields, EachStepYieldsOnceAfterStoringItsResult) {
  Chart chart(36525, 12, 0, 45);
  Angles a(&chart.radix, &chart.defaults);
  int yields = 0;
  double seen_at_yield = NAN;
  owlhost::SetMessagePump([&] {
    ++yields;
    seen_at_yield = chart.radix.asc;
    return 1;
  });
  struct Step {
    const char* name;
    void (Angles::*step)();
    int yields;
  } steps[] = {{"ramc", &Angles::ramc, 1},       {"ascendant", &Angles::ascendant, 1},
               {"midheaven", &Angles::midheaven, 1}, {"vertex", &Angles::vertex, 1},
               {"eastpoint", &Angles::eastpoint, 1}, {"angles", &Angles::angles, 5},
               {"houses", &Angles::houses, 1}};
  for (const Step& s : steps) {
    yields = 0;
    (a.*s.step)();
    EXPECT_EQ(yields, s.yields) << s.name;
  }
  // The ascendant is stored before its yield.
  chart.radix.asc = -1;
  a.ascendant();
  EXPECT_EQ(seen_at_yield, double(chart.radix.asc));
  // The helpers and the transforms do not yield.
  yields = 0;
  double rho = 1, x, y;
  a.func_1770(&chart.radix, -1, &rho, 3);
  a.func_1670(&chart.radix, 1, 0.5);
  rec_to_pol(1, 1, &x, &y);
  pol_to_rec(&x, &y, 1, 1);
  coord_conv(0.1, 0.2, 0.3, &x, &y);
  eclip_to_equa(&chart.radix, 1, 2, &x, &y);
  local_space(&chart.radix, 1, 2, &x, &y);
  prime_vertical(&chart.radix, 1, 2, &x, &y);
  EXPECT_EQ(yields, 0);
  owlhost::SetMessagePump(nullptr);
  a.angles();  // without a pump the steps still complete
  EXPECT_FALSE(std::isnan(chart.radix.eastpoint));
}

}  // namespace
