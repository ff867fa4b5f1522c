// SPDX-License-Identifier: MIT
// The whole chart: parsing of the birth texts, the Moon's and node's daily motions, the
// invariants after calcmap and its yields.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <random>

#include "chart_assembly.h"
#include "chart_fixture.h"
#include "orbexa.h"

using charttest::Birth;
using charttest::BirthRecord;
using charttest::Settings;
using charttest::V;

namespace {

constexpr double kDegree = 3.141592653589793 / 180;

struct ParseCase {
  Birth birth;
  double zone, ut, geolon, geolat_degrees, jd;
};

// Zones east and west, hemisphere letters in both cases (only lower-case e and s turn a value
// negative), ut below 0 and from 24 on.
TEST(ChartAssembly, ParsesBirthTexts) {
  const ParseCase cases[] = {
      {{"", 31, 12, 1999, "223000", "03e00", "043w15", "22s54"}, -3.0, 19.5, 43.25, -22.9,
       36524.3125},
      {{"", 1, 1, 2000, "230000", "03w00", "043e15", "22n54"}, 3.0, 26.0, -43.25, 22.9,
       36525 + 14.0 / 24},
      {{"", 1, 1, 2000, "013000", "05e30", "010E00", "43S30"}, -5.5, -4.0, 10.0, 43.5,
       36524.5 - 4.0 / 24},
      {{"", 15, 6, 1950, "120000", "05E00", "000w00", "00n00"}, 5.0, 17.0, 0.0, 0.0,
       to_julian(17, 15, 6, 1950)},
      {{"", 1, 1, 1900, "000000", "00w00", "179e59", "89s59"}, 0.0, 0.0, -(179 + 59 / 60.0),
       -(89 + 59 / 60.0), 0.5},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(c.birth.time) + " " + c.birth.zone + " " + c.birth.lon + " " +
                 c.birth.lat);
    RADIX r = BirthRecord(c.birth);
    DEFAULTS d = Settings();
    AngPlanMoon chart(&r, &d, 255);
    EXPECT_DOUBLE_EQ(V(r.zone), V(c.zone));
    EXPECT_DOUBLE_EQ(V(r.ut), V(c.ut));
    EXPECT_DOUBLE_EQ(V(r.geolon), V(c.geolon));
    EXPECT_NEAR(V(r.geolat), c.geolat_degrees * kDegree, 1e-15);
    EXPECT_NEAR(V(r.jd), V(c.jd), 1e-9);
    // The planet theory counts from 1900 January 1, 0h: half a day after day number 0.
    EXPECT_NEAR(V(chart.PlanPos::t), (V(c.jd) - 0.5) / 36525, 1e-12);
    EXPECT_EQ(chart.getflag(), 255);
  }
  RADIX r = BirthRecord({"", 22, 12, 1999, "000000", "00w00", "022s54", "22s54"});
  DEFAULTS d = Settings();
  AngPlanMoon chart(&r, &d, 0);
  EXPECT_NEAR(V(r.geolat), -0.399680, 1e-6);
  EXPECT_EQ(chart.getflag(), 0);
}

// An empty date or time parses nothing: the old values stay and the planet time is 0.
TEST(ChartAssembly, EmptyDateOrTimeParsesNothing) {
  for (int which = 0; which < 2; ++which) {
    RADIX r = BirthRecord({"", 1, 1, 2000, "120000", "03e00", "043w15", "22s54"});
    (which == 0 ? r.date_txt : r.time_txt)[0] = '\0';
    r.jd = 123.25;
    r.zone = 7;
    r.ut = 8;
    r.geolat = 0.5;
    r.geolon = 9;
    DEFAULTS d = Settings();
    AngPlanMoon chart(&r, &d, 255);
    EXPECT_EQ(V(r.jd), 123.25);
    EXPECT_EQ(V(r.zone), 7);
    EXPECT_EQ(V(r.ut), 8);
    EXPECT_EQ(V(r.geolat), 0.5);
    EXPECT_EQ(V(r.geolon), 9);
    EXPECT_EQ(V(chart.PlanPos::t), 0.0);
  }
}

// A missing record is refused as the table calls refuse a null pointer: nothing is written.
TEST(ChartAssembly, CalcmapRefusesNullRecords) {
  RADIX r = BirthRecord({"", 1, 1, 2000, "120000", "03e00", "043w15", "22s54"});
  DEFAULTS d = Settings();
  const RADIX before = r;
  errno = 0;
  calcmap(&r, nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  errno = 0;
  calcmap(nullptr, &d);
  EXPECT_EQ(errno, EINVAL);
  calcmap(nullptr, nullptr);
}

TEST(ChartAssembly, DailyMotionAcrossZero) {
  EXPECT_DOUBLE_EQ(orbexa::assembly::daily_motion(11, 359), 12);
  EXPECT_DOUBLE_EQ(orbexa::assembly::daily_motion(359, 11), -12);
  EXPECT_NEAR(orbexa::assembly::daily_motion(0.05, 359.98), 0.07, 1e-12);
  EXPECT_NEAR(orbexa::assembly::daily_motion(359.98, 0.05), -0.07, 1e-12);
  EXPECT_DOUBLE_EQ(orbexa::assembly::daily_motion(200, 10), 190 - 360);
  EXPECT_DOUBLE_EQ(orbexa::assembly::daily_motion(100, 90), 10);
}

// A chart whose Moon passes 0 within the day around its instant still gets a positive motion
// of about 12 to 15 degrees a day, the difference of the two outer Moons taken across 0.
TEST(ChartAssembly, MoonMotionAcrossZeroInARealChart) {
  DEFAULTS d = Settings();
  bool seen = false;
  for (int day = 1; day <= 28 && !seen; ++day) {
    RADIX r = BirthRecord({"", day, 2, 1987, "120000", "00w00", "000w00", "00n00"});
    calcmap(&r, &d);
    RADIX after = r, before = r;
    after.jd = r.jd + 0.5;
    before.jd = r.jd - 0.5;
    MoonPos(&after, &d).calc_moon();
    MoonPos(&before, &d).calc_moon();
    if (after.lon[BODY_MOON] < 90 && before.lon[BODY_MOON] > 270) {
      seen = true;
      EXPECT_GT(V(r.speed[BODY_MOON]), 11.5);
      EXPECT_LT(V(r.speed[BODY_MOON]), 15.5);
      EXPECT_DOUBLE_EQ(V(r.speed[BODY_MOON]), V(after.lon[BODY_MOON]) - V(before.lon[BODY_MOON]) + 360);
    }
  }
  EXPECT_TRUE(seen);
}

// After calcmap: state 1, the ascendant and midheaven copies, cusp 13 repeating cusp 1, the
// chart's own instant in jd, every longitude in [0, 360), the retrograde flags following the
// speeds, and the entries the library never writes left as the host put them.
TEST(ChartAssembly, InvariantsAfterCalcmap) {
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> year(1850, 2050), month(1, 12), day(1, 28), hour(0, 23),
      minute(0, 59), zone(0, 11), lon(0, 179), lat(0, 60), letter(0, 1), system(-2, 9);
  for (int n = 0; n < 200; ++n) {
    char time[7], zone_txt[6], lon_txt[7], lat_txt[6];
    std::snprintf(time, sizeof time, "%02d%02d%02d", hour(rng), minute(rng), minute(rng));
    std::snprintf(zone_txt, sizeof zone_txt, "%02d%c%02d", zone(rng), letter(rng) ? 'e' : 'w',
                  letter(rng) ? 30 : 0);
    std::snprintf(lon_txt, sizeof lon_txt, "%03d%c%02d", lon(rng), letter(rng) ? 'e' : 'w',
                  minute(rng));
    std::snprintf(lat_txt, sizeof lat_txt, "%02d%c%02d", lat(rng), letter(rng) ? 's' : 'n',
                  minute(rng));
    RADIX r = BirthRecord({"", day(rng), month(rng), year(rng), time, zone_txt, lon_txt, lat_txt});
    // Host bytes in the entries the library never writes.
    const double sentinel = -1234.5;
    r.cusp[0] = r.lon[0] = r.lon[16] = r.lat[16] = r.speed[0] = sentinel;
    for (int i = 10; i <= 16; ++i) r.hlon[i] = r.hlat[i] = r.hspeed[i] = sentinel;
    r.retro[BODY_SUN] = r.retro[BODY_MOON] = 7;
    DEFAULTS d = Settings(static_cast<unsigned char>(letter(rng)),
                          static_cast<signed char>(system(rng)));
    d.mean_node = static_cast<unsigned char>(letter(rng));
    RADIX parsed = r;
    { AngPlanMoon parse(&parsed, &d, 255); }
    calcmap(&r, &d);
    SCOPED_TRACE(std::string(r.date_txt) + " " + r.time_txt + " " + r.zone_txt + " " +
                 r.lon_txt + " " + r.lat_txt);
    EXPECT_EQ(V(r.chart_state), 1);
    EXPECT_EQ(V(r.jd), V(parsed.jd));
    EXPECT_EQ(V(r.lon[BODY_ASC]), V(r.asc));
    EXPECT_EQ(V(r.lon[BODY_MC]), V(r.mc));
    EXPECT_EQ(V(r.cusp[13]), V(r.cusp[1]));
    for (int i = 1; i <= 15; ++i) {
      EXPECT_GE(V(r.lon[i]), 0) << i;
      EXPECT_LT(V(r.lon[i]), 360) << i;
    }
    for (int k = 1; k <= 12; ++k) {
      EXPECT_GE(V(r.cusp[k]), 0) << k;
      EXPECT_LT(V(r.cusp[k]), 360) << k;
    }
    for (const double a : {r.asc, r.mc, r.vertex, r.eastpoint}) {
      EXPECT_GE(a, 0);
      EXPECT_LT(a, 360);
    }
    for (int i = BODY_MERCURY; i <= BODY_PLUTO; ++i)
      EXPECT_EQ(V(r.retro[i]), V(r.speed[i]) < 0 ? 1 : 0) << i;
    EXPECT_GT(V(r.speed[BODY_MOON]), 11.5);
    EXPECT_LT(V(r.speed[BODY_MOON]), 15.5);
    EXPECT_LT(std::fabs(V(r.speed[BODY_NORTH_NODE])), 0.5);
    if (d.mean_node) {
      EXPECT_NEAR(V(r.speed[BODY_NORTH_NODE]), -0.05295, 1e-4);
    }
    for (int i = 12; i <= 15; ++i) EXPECT_EQ(V(r.speed[i]), 0) << i;
    EXPECT_EQ(V(r.cusp[0]), sentinel);
    EXPECT_EQ(V(r.lon[0]), sentinel);
    EXPECT_EQ(V(r.lon[16]), sentinel);
    EXPECT_EQ(V(r.lat[16]), sentinel);
    EXPECT_EQ(V(r.speed[0]), sentinel);
    for (int i = 10; i <= 16; ++i) {
      EXPECT_EQ(V(r.hlon[i]), sentinel);
      EXPECT_EQ(V(r.hspeed[i]), sentinel);
    }
    EXPECT_EQ(V(r.retro[BODY_SUN]), 7);
    EXPECT_EQ(V(r.retro[BODY_MOON]), 7);
  }
}

// A recalculation starts again from the texts and gives the same record.
TEST(ChartAssembly, RecalculationIsRepeatable) {
  RADIX r = BirthRecord({"", 4, 7, 1976, "153012", "04w00", "074w00", "40n43"});
  DEFAULTS d = Settings();
  calcmap(&r, &d);
  RADIX again = r;
  calcmap(&again, &d);
  EXPECT_EQ(std::memcmp(&r, &again, sizeof r), 0);
}

// Angles five times, houses once, the planets once before each of the ten body indexes; the
// constructor and the Moon runs do not yield.
TEST(ChartAssembly, YieldsThroughTheSteps) {
  charttest::YieldCounter yields;
  RADIX r = BirthRecord({"", 4, 7, 1976, "153012", "04w00", "074w00", "40n43"});
  DEFAULTS d = Settings();
  { AngPlanMoon parse(&r, &d, 255); }
  EXPECT_EQ(yields.count(), 0);
  calcmap(&r, &d);
  EXPECT_EQ(yields.count(), 16);
}

}  // namespace
