// SPDX-License-Identifier: MIT
// Sun and planets: which slots a computation writes, the yields, the sidereal offset, the
// retrograde rule and the optional solar correction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "ephemeris_internal.h"
#include "host_hooks.h"
#include "orbexa.h"
#include "planets_literal.h"

namespace {

constexpr double kSentinel = -777.0;

void fill_sentinels(RADIX& r) {
  std::memset(&r, 0xA5, sizeof r);
  for (int i = 0; i < 17; ++i) {
    r.hlon[i] = r.hlat[i] = r.hspeed[i] = kSentinel;
    r.lon[i] = r.lat[i] = r.speed[i] = kSentinel;
    r.retro[i] = 7;
  }
  r.sid_offset = 0;
  r.jd = 36525.0 + 123.456;  // 2000 May
}

// Counts the yields through the host's message pump for the life of the object.
struct YieldCounter {
  int count = 0;
  YieldCounter() {
    owlhost::SetMessagePump([this] {
      ++count;
      return 0;
    });
  }
  ~YieldCounter() { owlhost::SetMessagePump(nullptr); }
};

TEST(Planets, YieldsOnceBeforeEachOfTheTenBodyIndexes) {
  for (uint16_t flag : {0, 255, 0x21}) {
    RADIX r;
    fill_sentinels(r);
    PlanPos p(&r, 0.0, flag);
    p.jdEE_t();
    YieldCounter yields;
    p.planets_position();
    EXPECT_EQ(+yields.count, 10) << flag;
  }
  // The Moon does not yield by itself.
  RADIX r;
  fill_sentinels(r);
  DEFAULTS d{};
  MoonPos m(&r, &d);
  YieldCounter yields;
  m.calc_moon();
  EXPECT_EQ(+yields.count, 0);
}

TEST(Planets, SelectionBitsChooseTheBodies) {
  // flag 0: the Sun only. High bits are ignored. One bit: that planet only.
  struct Case {
    uint16_t flag;
    int only;  // body index of the one planet computed, or 0
  } cases[] = {{0, 0}, {0xFF00, 0}, {1u << 4, 7}, {1u << 0, 3}, {1u << 7, 10}};
  for (const Case& c : cases) {
    RADIX r;
    fill_sentinels(r);
    PlanPos p(&r, 0.0, c.flag);
    p.jdEE_t();
    p.planets_position();
    EXPECT_NE(+r.lon[1], kSentinel);
    EXPECT_EQ(+r.lat[1], 0.0);
    EXPECT_EQ(+r.speed[1], +r.hspeed[1]);
    EXPECT_EQ(+r.retro[1], 7) << "retro of the Sun is not written";
    EXPECT_NE(+r.hlon[1], kSentinel);
    for (int k = 2; k <= 10; ++k) {
      const bool computed = k == c.only;
      EXPECT_EQ(+r.lon[k] != kSentinel, computed) << "flag " << c.flag << " body " << k;
      EXPECT_EQ(+r.retro[k] != 7, computed) << "flag " << c.flag << " body " << k;
      if (k >= 3) {
        EXPECT_EQ(+r.hlon[k - 1] != kSentinel, computed) << c.flag << " " << k;
      }
    }
    // Slots outside the body tables stay as the host left them.
    for (int k : {0, 11, 12, 16}) EXPECT_EQ(+r.lon[k], kSentinel) << k;
    for (int h : {0, 10, 16}) EXPECT_EQ(+r.hlon[h], kSentinel) << h;
  }
}

TEST(Planets, AllBodiesLieOnTheCircleAndFollowTheRetrogradeRule) {
  for (double jd = -30000; jd < 60000; jd += 997.3) {
    RADIX r;
    fill_sentinels(r);
    r.jd = jd;
    PlanPos p(&r, 0.0, 255);
    p.jdEE_t();
    p.planets_position();
    for (int k = 1; k <= 10; ++k) {
      if (k == 2) continue;
      EXPECT_GE(+r.lon[k], 0.0);
      EXPECT_LT(+r.lon[k], 360.0);
      if (k >= 3) {
        EXPECT_EQ(+r.retro[k], +r.speed[k] < 0 ? 1 : 0) << jd << " " << k;
      }
    }
    // The Earth lies opposite the Sun.
    EXPECT_NEAR(std::fmod(+r.hlon[1] + 180.0, 360.0), +r.lon[1], 1e-9);
  }
}

TEST(Planets, SiderealOffsetIsAddedAndReducedAgain) {
  RADIX tropical, sidereal;
  fill_sentinels(tropical);
  fill_sentinels(sidereal);
  sidereal.sid_offset = -350.25;  // large enough to carry every body across 0
  PlanPos pt(&tropical, 0.0, 255), ps(&sidereal, 0.0, 255);
  pt.jdEE_t();
  ps.jdEE_t();
  pt.planets_position();
  ps.planets_position();
  for (int k = 1; k <= 10; ++k) {
    if (k == 2) continue;
    EXPECT_GE(+sidereal.lon[k], 0.0);
    EXPECT_LT(+sidereal.lon[k], 360.0);
    EXPECT_NEAR(+sidereal.lon[k], modcircle(+tropical.lon[k] - 350.25), 1e-9) << k;
    EXPECT_EQ(+sidereal.lat[k], +tropical.lat[k]);
    EXPECT_EQ(+sidereal.hlon[k == 1 ? 1 : k - 1], +tropical.hlon[k == 1 ? 1 : k - 1]);
  }
}

TEST(Planets, MotionOfExactlyZeroIsDirect) {
  RADIX r;
  fill_sentinels(r);
  // The planet moves with the Earth: no relative motion at all.
  orbexa::ephemeris::write_geocentric(r, 5, 1.2, 0.7, 0.01, 0.003, -0.01, 0.5, -0.8, 0.003,
                                      -0.01);
  EXPECT_EQ(+r.speed[5], 0.0);
  EXPECT_EQ(+r.retro[5], 0);
  // Moving away along the line of sight: still no motion in longitude.
  orbexa::ephemeris::write_geocentric(r, 6, 3.0, 0.0, 0.0, 0.02, 0.0, 1.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(+r.speed[6], 0.0);
  EXPECT_EQ(+r.retro[6], 0);
  EXPECT_EQ(+r.lon[6], 0.0);
  // Overtaken by the Earth: retrograde.
  orbexa::ephemeris::write_geocentric(r, 7, 3.0, 0.0, 0.0, 0.0, 0.005, 1.0, 0.0, 0.0, 0.017);
  EXPECT_LT(+r.speed[7], 0.0);
  EXPECT_EQ(+r.retro[7], 1);
}

TEST(Planets, SolarCorrectionOnlyWhenTheModeIsExactlyOne) {
  RADIX plain, corrected, other;
  fill_sentinels(plain);
  fill_sentinels(corrected);
  fill_sentinels(other);
  PlanPos a(&plain, 0.0, 255), b(&corrected, 0.0, 255), c(&other, 0.0, 255);
  a.jdEE_t();
  b.jdEE_t();
  c.jdEE_t();
  b.sunpert = 1;
  c.sunpert = 2;
  a.planets_position();
  b.planets_position();
  c.planets_position();
  const double correction = todeg(b.pertsun());
  EXPECT_NE(correction, 0.0);
  EXPECT_LT(std::fabs(correction), 0.02);
  for (int h = 1; h <= 9; ++h) {
    EXPECT_EQ(+other.hlon[h], +plain.hlon[h]) << h;
    EXPECT_NEAR(+corrected.hlon[h] - +plain.hlon[h], correction, 1e-9) << h;
  }
}

TEST(Planets, SunOnAWorkedInstant) {
  // 2000 January 1, 12h UT: the Sun near 280.46 degrees (mean) + equation of centre.
  RADIX r;
  fill_sentinels(r);
  r.jd = 36525.0;
  PlanPos p(&r, 0.0, 0);
  p.jdEE_t();
  p.planets_position();
  EXPECT_NEAR(+r.lon[1], 280.37, 0.05);
  EXPECT_NEAR(+r.speed[1], 1.019, 0.002);
  EXPECT_NEAR(+p.ex * +p.ex + +p.ey * +p.ey, 0.9833 * 0.9833, 0.001);
  EXPECT_EQ(+p.ez, 0.0);
}

}  // namespace

namespace {

double circle_gap(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::fabs(d);
}

// The library evaluates all bodies side by side with its own sines; the results stay within
// 1e-9 degrees (and degrees per day) of the body-by-body evaluation with the library
// functions, over the whole range of the fade-out window and beyond.
TEST(Planets, SideBySideEvaluationAgreesWithTheBodyByBodyOne) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> day(-120000.0, 120000.0);  // 1570 .. 2230
  double worst_lon = 0, worst_lat = 0, worst_speed = 0, worst_helio = 0, worst_pert = 0;
  int retro_mismatch = 0;
  for (int n = 0; n < 5000; ++n) {
    RADIX fast, slow;
    fill_sentinels(fast);
    fill_sentinels(slow);
    fast.jd = slow.jd = day(rng);
    fast.sid_offset = slow.sid_offset = n % 3 == 0 ? -23.5 : 0.0;
    PlanPos p(&fast, 0.0, 255);
    p.jdEE_t();
    p.sunpert = n % 5 == 0 ? 1 : 0;
    p.planets_position();
    planets_literal::Earth earth;
    for (int k : {1, 3, 4, 5, 6, 7, 8, 9, 10})
      planets_literal::planpos(slow, earth, k, p.t, p.sunpert);
    for (int k : {1, 3, 4, 5, 6, 7, 8, 9, 10}) {
      const int h = k == 1 ? 1 : k - 1;
      worst_lon = std::max(worst_lon, circle_gap(fast.lon[k], slow.lon[k]));
      worst_lat = std::max(worst_lat, std::fabs(fast.lat[k] - slow.lat[k]));
      worst_speed = std::max(worst_speed, std::fabs(fast.speed[k] - slow.speed[k]));
      worst_helio = std::max(worst_helio, circle_gap(fast.hlon[h], slow.hlon[h]));
      worst_helio = std::max(worst_helio, std::fabs(fast.hlat[h] - slow.hlat[h]));
      worst_helio = std::max(worst_helio, std::fabs(fast.hspeed[h] - slow.hspeed[h]));
      if (k >= 3 && fast.retro[k] != slow.retro[k] && std::fabs(slow.speed[k]) > 1e-9)
        ++retro_mismatch;
    }
    for (int16_t k = 6; k <= 10; ++k)
      for (int16_t c = 0; c < 3; ++c)
        worst_pert = std::max(worst_pert, std::fabs(p.pert(k, c, p.t) -
                                                    planets_literal::pert(k, c, p.t)));
  }
  std::printf("side by side vs body by body: lon %.1e lat %.1e speed %.1e helio %.1e\n",
              worst_lon, worst_lat, worst_speed, worst_helio);
  EXPECT_LT(worst_lon, 1e-9);
  EXPECT_LT(worst_lat, 1e-9);
  EXPECT_LT(worst_speed, 1e-9);
  EXPECT_LT(worst_helio, 1e-9);
  EXPECT_LT(worst_pert, 1e-12);  // radians or AU
  EXPECT_EQ(retro_mismatch, 0);
}

TEST(Planets, SingleBodyMatchesTheWholeChart) {
  // planpos(1) then planpos(k) alone gives what planets_position gives for k.
  for (double jd : {-30000.0, 0.0, 12345.6, 45000.0}) {
    RADIX all, one;
    fill_sentinels(all);
    fill_sentinels(one);
    all.jd = one.jd = jd;
    PlanPos a(&all, 0.0, 255), b(&one, 0.0, 0);
    a.jdEE_t();
    b.jdEE_t();
    a.planets_position();
    b.planpos(1);
    for (int16_t k = 3; k <= 10; ++k) b.planpos(k);
    for (int k = 1; k <= 10; ++k) {
      if (k == 2) continue;
      EXPECT_EQ(+one.lon[k], +all.lon[k]) << k;
      EXPECT_EQ(+one.lat[k], +all.lat[k]) << k;
      EXPECT_EQ(+one.speed[k], +all.speed[k]) << k;
    }
  }
}

}  // namespace
