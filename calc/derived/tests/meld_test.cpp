// SPDX-License-Identifier: MIT
// The meld chart of two people: midpoints of the bodies, the angles of the meld place at the
// time of day when the midheaven stands at the midpoint of the natal midheavens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "chart_fixture.h"
#include "derived_internal.h"

using namespace charttest;
using orbexa::derived::circular_midpoint;

namespace {

struct Meld {
  RltMeld object;
  Meld(const Birth& a, const Birth& b, const char* zone = "03w00", const char* lon = "046w38",
       const char* lat = "23s33", DEFAULTS d = Settings()) {
    object.chart1 = Chart(a, d);
    object.chart2 = Chart(b, d);
    object.defaults = d;
    SetText(object.place_txt, sizeof object.place_txt, "Sao Paulo");
    SetText(object.placecode_txt, sizeof object.placecode_txt, "SP");
    SetText(object.zone_txt, sizeof object.zone_txt, zone);
    SetText(object.lon_txt, sizeof object.lon_txt, lon);
    SetText(object.lat_txt, sizeof object.lat_txt, lat);
  }
  Meld(const Meld&) = delete;
};

const Birth kA{"Ana", 12, 8, 1964, "064500", "03w00", "043w10", "22s54"};
const Birth kB{"Bento", 30, 1, 1968, "231000", "03w00", "046w38", "23s33"};

// The midheaven that the search reached: on the whole day number, at the unreduced ut that
// the day number's fraction holds.
double SearchedMidheaven(const RltMeld& o) {
  RADIX r = o.result;
  DEFAULTS d = o.defaults;
  const double whole = INT((o.chart1.jd + o.chart2.jd) / 2);
  r.ut = (r.jd - whole) * 24;
  r.jd = whole;
  Angles a(&r, &d);
  a.ramc();
  a.midheaven();
  return r.mc;
}

TEST(Meld, CircularMidpoint) {
  const struct {
    double a, b, mid;
  } cases[] = {{170, 190, 180}, {350, 10, 0}, {10, 350, 0}, {0, 180, 90}, {180, 0, 90},
               {340, 30, 5},    {300, 20, 340}, {10, 20, 15}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(circular_midpoint(c.a, c.b), c.mid) << c.a << " " << c.b;
}

TEST(Meld, BodiesAtTheirMidpoints) {
  Meld m(kA, kB);
  m.object.calc_meld();
  const RADIX& r = m.object.result;
  const RADIX& a = m.object.chart1;
  const RADIX& b = m.object.chart2;
  for (int i = 1; i <= 15; ++i) {
    if (i == BODY_ASC || i == BODY_MC) continue;
    EXPECT_EQ(V(r.lon[i]), circular_midpoint(V(a.lon[i]), V(b.lon[i]))) << i;
    EXPECT_EQ(V(r.lat[i]), circular_midpoint(V(a.lat[i]), V(b.lat[i]))) << i;
    EXPECT_EQ(V(r.speed[i]), (V(a.speed[i]) + V(b.speed[i])) / 2) << i;
    EXPECT_EQ(V(r.retro[i]), V(r.speed[i]) < 0 ? 1 : 0) << i;
  }
  EXPECT_EQ(V(r.lon[BODY_ASC]), V(r.asc));
  EXPECT_EQ(V(r.lon[BODY_MC]), V(r.mc));
  EXPECT_EQ(V(r.lat[BODY_ASC]), 0.0);
  EXPECT_EQ(V(r.speed[BODY_MC]), 0.0);
  EXPECT_STREQ(r.name_txt, "Ana & Bento");
  EXPECT_STREQ(r.place_txt, "Sao Paulo");
  EXPECT_STREQ(r.placecode_txt, "SP");
  EXPECT_STREQ(r.zone_txt, "03w00");
  EXPECT_STREQ(r.lon_txt, "046w38");
  EXPECT_STREQ(r.lat_txt, "23s33");
  EXPECT_STREQ(r.date_txt, "");
  EXPECT_STREQ(r.time_txt, "");
  EXPECT_EQ(V(r.chart_state), 2);
  EXPECT_EQ(m.object.defaults.combined, 1);
  EXPECT_EQ(V(r.zone), 3.0);
  EXPECT_NEAR(V(r.geolon), 46 + 38 / 60.0, 1e-12);
  EXPECT_NEAR(V(r.geolat), -(23 + 33 / 60.0) * 3.141592653589793 / 180, 1e-12);
  EXPECT_LT(std::fabs(V(r.ut)), 24);
  // The search put the midheaven on the midpoint of the natal ones (two passes of linear
  // interpolation over a quarter of an hour reach some 1e-4 degrees).
  EXPECT_NEAR(CircleDiff(SearchedMidheaven(m.object), circular_midpoint(V(a.mc), V(b.mc))), 0, 1e-3);
  EXPECT_EQ(V(r.cusp[13]), V(r.cusp[1]));
}

// Natal midheavens 350 and 10: the midpoint 0 becomes 1/300 of a degree and the search still
// ends with the midheaven just past 0. A NaN midheaven ends the search too.
TEST(Meld, MidheavenTargetAtZero) {
  Meld m(kA, kB);
  m.object.chart1.mc = 350;
  m.object.chart2.mc = 10;
  YieldCounter yields;
  m.object.calc_meld();
  EXPECT_LT(yields.count(), 400);
  EXPECT_NEAR(SearchedMidheaven(m.object), 1.0 / 300, 1e-4);
  EXPECT_EQ(V(m.object.result.chart_state), 2);

  m.object.chart1.mc = std::numeric_limits<double>::quiet_NaN();
  yields.reset();
  m.object.calc_meld();
  EXPECT_LT(yields.count(), 400);
  EXPECT_EQ(V(m.object.result.chart_state), 2);
}

// A retrograde and a direct planet whose mean motion is negative give a retrograde meld planet.
TEST(Meld, RetrogradeMeldPlanet) {
  Meld m(kA, kB);
  m.object.chart1.speed[BODY_MARS] = -0.5;
  m.object.chart2.speed[BODY_MARS] = 0.2;
  m.object.chart1.speed[BODY_VENUS] = -0.2;
  m.object.chart2.speed[BODY_VENUS] = 0.5;
  m.object.calc_meld();
  EXPECT_EQ(V(m.object.result.speed[BODY_MARS]), -0.15);
  EXPECT_EQ(V(m.object.result.retro[BODY_MARS]), 1);
  EXPECT_EQ(V(m.object.result.retro[BODY_VENUS]), 0);
}

// An east zone starts the search at a negative ut; the reduction to one day keeps a negative
// ut negative; the day number carries the unreduced ut.
TEST(Meld, EastZoneKeepsItsSign) {
  bool negative_seen = false;
  for (int hour = 0; hour < 24; hour += 2) {
    char time[7];
    std::snprintf(time, sizeof time, "%02d0000", hour);
    Birth b = kB;
    b.time = time;
    Meld m(kA, b, "09e00", "139e45", "35n41");
    m.object.calc_meld();
    const RADIX& r = m.object.result;
    const double whole = INT((m.object.chart1.jd + m.object.chart2.jd) / 2);
    const double unreduced = (r.jd - whole) * 24;
    EXPECT_EQ(V(r.zone), -9.0);
    EXPECT_NEAR(V(r.ut), std::fmod(unreduced, 24.0), 1e-9);
    EXPECT_LT(std::fabs(V(r.ut)), 24);
    EXPECT_GE(unreduced, -9.0 - 0.5);
    if (r.ut < 0) negative_seen = true;
    EXPECT_NEAR(CircleDiff(SearchedMidheaven(m.object),
                           circular_midpoint(V(m.object.chart1.mc), V(m.object.chart2.mc))),
                0, 1e-3);
  }
  EXPECT_TRUE(negative_seen);
}

// Two yields at the 24-hour test, two per evaluation of the search, six for the angles and
// houses, one per body index.
TEST(Meld, Yields) {
  Meld m(kA, kB);
  YieldCounter yields;
  m.object.calc_meld();
  EXPECT_EQ((yields.count() - 2 - 6 - 15) % 2, 0);
  EXPECT_GT(yields.count(), 2 + 6 + 15 + 2 * 8);
}

// Source charts never computed: midpoints of zeros, and the search still ends.
TEST(Meld, SourceChartsNeverComputed) {
  RltMeld o;
  std::memset(&o.chart1, 0, sizeof o.chart1);
  std::memset(&o.chart2, 0, sizeof o.chart2);
  o.defaults = Settings();
  SetText(o.place_txt, sizeof o.place_txt, "");
  SetText(o.placecode_txt, sizeof o.placecode_txt, "");
  SetText(o.zone_txt, sizeof o.zone_txt, "00w00");
  SetText(o.lon_txt, sizeof o.lon_txt, "000w00");
  SetText(o.lat_txt, sizeof o.lat_txt, "00n00");
  o.calc_meld();
  EXPECT_EQ(V(o.result.chart_state), 2);
  EXPECT_EQ(V(o.result.lon[BODY_SUN]), 0.0);
  EXPECT_LT(std::fabs(V(o.result.ut)), 24);
}

}  // namespace
