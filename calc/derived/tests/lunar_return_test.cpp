// SPDX-License-Identifier: MIT
// The lunar return: the next return after a start date, the Moon at the written instant, the
// zone of the clock time, the precession correction, the sidereal flag, and the ends of
// searches that cannot succeed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "return_fixture.h"

using namespace charttest;

namespace {

void ExpectMoonAtTarget(const LunarReturn& l, double target, const DEFAULTS& d) {
  const double moon = BodyInChartAt(BODY_MOON, l.date, l.time, l.object.radix.zone_txt, d);
  EXPECT_NEAR(CircleDiff(moon, target), 0, 0.001) << l.date << " " << l.time;
}

std::string DateOf(double jd) {
  double h;
  int16_t d, m, y;
  from_julian(jd, &h, &d, &m, &y);
  return DateText(d, m, y);
}

// Many natal charts and start dates: the return found is the first after the start (or within
// the few hours before it that phase 1 may step back), and the Moon stands at the natal Moon.
TEST(LunarReturn, NextReturnAfterTheStart) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> year(1900, 2030), month(1, 12), day(1, 28), hour(0, 23),
      later(0, 60);
  DEFAULTS d = Settings();
  for (int n = 0; n < 60; ++n) {
    char time[7];
    std::snprintf(time, sizeof time, "%02d4500", hour(rng));
    const RADIX natal =
        Chart({"", day(rng), month(rng), year(rng), time, "02e00", "030e00", "50n00"}, d);
    const int sy = std::min(2040, 1900 + later(rng) + (n * 2));
    const std::string start = DateText(day(rng), month(rng), sy);
    LunarReturn l(natal, d, start, "02e00");
    l.run();
    SCOPED_TRACE(std::string(natal.date_txt) + " start " + start);
    ASSERT_EQ(std::strlen(l.time), 6u);
    ExpectMoonAtTarget(l, natal.lon[BODY_MOON], d);
    const double start_jd = InstantOf(l.start, "000000", "00w00");
    EXPECT_GT(l.instant(), start_jd - 1.0);
    EXPECT_LT(l.instant(), start_jd + 28.0);
  }
}

// Start two days after a return: the next one, about 27.3 days after the previous. Start a few
// hours before a return: that return.
TEST(LunarReturn, SuccessiveReturns) {
  DEFAULTS d = Settings();
  const RADIX natal = Chart({"", 12, 8, 1964, "064500", "03w00", "043w10", "22s54"}, d);
  LunarReturn first(natal, d, DateText(1, 3, 1995), "03w00");
  first.run();
  const double r0 = first.instant();
  LunarReturn next(natal, d, DateOf(r0 + 2), "03w00");
  next.run();
  EXPECT_GT(next.instant() - r0, 26.8);
  EXPECT_LT(next.instant() - r0, 27.9);
  LunarReturn again(natal, d, DateOf(next.instant() - 0.2), "03w00");
  again.run();
  EXPECT_NEAR(again.instant(), next.instant(), 2.0 / 86400);
}

// Natal Moon at 2 degrees with the Moon near 358 at the start of the fine search: the wrap
// adjustment moves forward past 0 and the crossing is found.
TEST(LunarReturn, NatalMoonJustPastZero) {
  DEFAULTS d = Settings();
  for (const double natal_moon : {2.0, 0.01, 359.99, 358.0}) {
    SCOPED_TRACE(natal_moon);
    const double natal_jd = WhenAt(BODY_MOON, natal_moon, to_julian(0, 1, 1, 1970));
    for (int start_day = 1; start_day <= 28; start_day += 3) {
      LunarReturn l(NatalAt(natal_jd, "00w00"), d, DateText(start_day, 5, 2001), "00w00");
      YieldCounter yields;
      l.run();
      EXPECT_LT(yields.count(), 200);
      ExpectMoonAtTarget(l, natal_moon, d);
    }
  }
}

// A zone of 3 hours east: the clock time is 3 hours later than UT; on exit jd is on that clock.
TEST(LunarReturn, ZoneOfTheClockTime) {
  DEFAULTS d = Settings();
  const RADIX natal = Chart({"", 12, 8, 1964, "064500", "03w00", "043w10", "22s54"}, d);
  LunarReturn east(natal, d, DateText(1, 3, 1995), "03e00");
  LunarReturn utc(natal, d, DateText(1, 3, 1995), "00w00");
  east.run();
  utc.run();
  EXPECT_EQ(V(east.object.radix.zone), -3.0);
  EXPECT_NEAR(east.instant(), utc.instant(), 1.5 / 86400);
  EXPECT_NEAR(V(east.object.radix.jd) - V(utc.object.radix.jd), 3.0 / 24, 1.5 / 86400);
}

// Fifty years after birth the precession correction moves the target by about 0.7 degrees,
// the return about 1.3 hours later.
TEST(LunarReturn, PrecessionCorrection) {
  DEFAULTS d = Settings();
  const RADIX natal = Chart({"", 10, 5, 1950, "080000", "00w00", "000w00", "51n30"}, d);
  LunarReturn plain(natal, d, DateText(10, 5, 2000), "00w00", 0);
  LunarReturn precessed(natal, d, DateText(10, 5, 2000), "00w00", 1);
  plain.run();
  precessed.run();
  const double hours = (precessed.instant() - plain.instant()) * 24;
  EXPECT_GT(hours, 1.1);
  EXPECT_LT(hours, 1.45);
  const double moon = BodyInChartAt(BODY_MOON, precessed.date, precessed.time, "00w00", d);
  EXPECT_NEAR(CircleDiff(moon, V(natal.lon[BODY_MOON])), 50 * 50.29 / 3600, 0.01);
}

// The sidereal flag decides what sid_prec leaves in the record; the search itself runs with
// the offset of the settings.
TEST(LunarReturn, SiderealFlag) {
  DEFAULTS sidereal = Settings(1);
  const RADIX natal = Chart({"", 10, 5, 1950, "080000", "00w00", "000w00", "51n30"}, sidereal);
  LunarReturn s(natal, sidereal, DateText(10, 5, 2000), "00w00");
  s.run();
  EXPECT_LT(V(s.object.radix.sid_offset), -20);
  ExpectMoonAtTarget(s, natal.lon[BODY_MOON], sidereal);
  LunarReturn cleared(natal, sidereal, DateText(10, 5, 2000), "00w00");
  cleared.object.sidereal_flag = 0;
  cleared.run();
  EXPECT_EQ(V(cleared.object.radix.sid_offset), 0.0);
  EXPECT_STREQ(cleared.date, s.date);
  EXPECT_STREQ(cleared.time, s.time);
}

// NaN or infinite instants end the search with empty texts; new_moon yields twice.
TEST(LunarReturn, EndsOnBadRecordsAndYields) {
  DEFAULTS d = Settings();
  for (const double jd : {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()}) {
    LunarReturn l(NatalAt(jd, "00w00"), d, DateText(1, 1, 2000), "00w00");
    std::strcpy(l.date, "XXXXXXXX");
    YieldCounter yields;
    l.run();
    EXPECT_STREQ(l.date, "");
    EXPECT_STREQ(l.time, "");
    EXPECT_LT(yields.count(), 2 * 5000);
  }
  const RADIX natal = Chart({"", 10, 5, 1950, "080000", "00w00", "000w00", "51n30"}, d);
  LunarReturn l(natal, d, DateText(10, 5, 2000), "00w00");
  YieldCounter yields;
  l.object.new_moon();
  EXPECT_EQ(yields.count(), 2);
}

}  // namespace

namespace {

// Our own Moon at day number jd, with the sidereal offset of that instant when asked.
double MoonAt(double jd, bool sidereal) {
  RADIX r;
  std::memset(&r, 0, sizeof r);
  r.jd = jd;
  DEFAULTS d = Settings();
  d.sidereal = sidereal ? 1 : 0;
  Angles(&r, &d).ramc();
  MoonPos(&r, &d).calc_moon();
  return r.lon[BODY_MOON];
}

double Ahead(double target, double moon) { return std::fmod(target - moon + 720.0, 360.0); }

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRandomReturns = 1500;
#else
constexpr int kRandomReturns = 20000;
#endif

// The return is the first crossing at or after 0h UT of the start date: the Moon brackets the
// natal Moon at the written instant (half a minute either side: the linear interpolation over
// the last eighth of a day leaves some seconds, and the texts keep whole seconds),
// and stepping from the start to there in quarter days it never passes the target. Random
// births, zones and start dates, tropical and sidereal, mean and true node.
TEST(LunarReturn, FirstCrossingAtOrAfterTheStart) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> birth(-20000, 60000), after(0, 20000);
  std::uniform_int_distribution<int> zone(-12, 12);
  constexpr double kHalfMinute = 30.0 / 86400;
  int late_or_early = 0;
  for (int n = 0; n < kRandomReturns; ++n) {
    const bool sidereal = n % 3 == 0;
    DEFAULTS d = Settings();
    d.sidereal = sidereal ? 1 : 0;
    d.mean_node = n % 2;
    const double natal_jd = birth(rng);
    char zone_txt[16];
    const int z = zone(rng);
    std::snprintf(zone_txt, sizeof zone_txt, "%02d%c00", std::abs(z) % 100, z < 0 ? 'e' : 'w');
    RADIX natal = NatalAt(natal_jd, zone_txt);
    double h;
    int16_t sd, sm, sy;
    from_julian(natal_jd + after(rng), &h, &sd, &sm, &sy);
    LunarReturn l(natal, d, DateText(sd, sm, sy), zone_txt);
    const double target = MoonAt(natal_jd, sidereal);
    l.run();
    SCOPED_TRACE(testing::Message() << "birth " << natal_jd << " start " << l.start << " zone "
                                    << zone_txt << " sidereal " << sidereal << " -> " << l.date
                                    << " " << l.time);
    ASSERT_EQ(std::strlen(l.time), 6u);
    const double written = l.instant();
    const double start = to_julian(0, sd, sm, sy);
    ASSERT_GE(written, start - kHalfMinute);
    const double before = Ahead(target, MoonAt(written - kHalfMinute, sidereal));
    const double past = Ahead(target, MoonAt(written + kHalfMinute, sidereal));
    ASSERT_LT(before, 0.1);
    ASSERT_GT(past, 359.9);
    // No earlier crossing after the start.
    double gap = Ahead(target, MoonAt(start, sidereal));
    for (double t = start + 0.25; t < written - kHalfMinute; t += 0.25) {
      const double next = Ahead(target, MoonAt(t, sidereal));
      if (next > gap) ++late_or_early;
      ASSERT_LE(next, gap) << "crossed at " << t;
      gap = next;
    }
  }
  EXPECT_EQ(late_or_early, 0);
}

// Two of the charts the mean-Moon scan used to miss: a month late (tropical), and before the
// start (sidereal).
TEST(LunarReturn, ChartsTheScanMissed) {
  struct Case {
    Birth birth;
    int sidereal;
    int day, month, year;
  } cases[] = {
      {{"", 1, 12, 1884, "100938", "02e30", "063w42", "03s20"}, 0, 28, 1, 1912},
      {{"", 27, 4, 2020, "115000", "00w00", "000e00", "40n00"}, 1, 28, 2, 2023},
  };
  for (const Case& c : cases) {
    DEFAULTS d = Settings();
    d.sidereal = static_cast<unsigned char>(c.sidereal);
    const RADIX natal = Chart(c.birth, d);
    LunarReturn l(natal, d, DateText(c.day, c.month, c.year), c.birth.zone);
    l.run();
    SCOPED_TRACE(testing::Message() << l.date << " " << l.time);
    const double start = to_julian(0, static_cast<int16_t>(c.day),
                                   static_cast<int16_t>(c.month), static_cast<int16_t>(c.year));
    EXPECT_GE(l.instant(), start);
    EXPECT_LT(l.instant(), start + 27.6);
    ExpectMoonAtTarget(l, natal.lon[BODY_MOON], d);
  }
}

}  // namespace
