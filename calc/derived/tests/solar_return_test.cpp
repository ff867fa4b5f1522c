// SPDX-License-Identifier: MIT
// The solar return: which return a start date finds, the Sun at the written instant, the wrap
// adjustment and the halving over 0, the precession correction, the zone of the clock time,
// the record on exit, the vernal-point value, and the ends of searches that cannot succeed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "return_fixture.h"

using namespace charttest;

namespace {

constexpr double kMinute = 1.0 / 1440;

// The Sun of the chart cast at the written instant stands at the natal Sun.
void ExpectSunAtTarget(const SolarReturn& s, double target, const DEFAULTS& d) {
  const double sun = BodyInChartAt(BODY_SUN, s.date, s.time, s.object.radix.zone_txt, d);
  EXPECT_NEAR(CircleDiff(sun, target), 0, 0.001) << s.date << " " << s.time;
}

TEST(SolarReturn, BirthdayOfTheWantedYear) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> year(1900, 2030), month(1, 12), day(1, 28), hour(0, 23),
      later(1, 60), shift(-3, 3);
  DEFAULTS d = Settings();
  for (int n = 0; n < 40; ++n) {
    const int by = year(rng), bm = month(rng), bd = day(rng);
    char time[7];
    std::snprintf(time, sizeof time, "%02d1500", hour(rng));
    const RADIX natal = Chart({"", bd, bm, by, time, "03w00", "046w38", "23s33"}, d);
    // A start date a few days from the birthday in the wanted year.
    const int ry = by + later(rng);
    const double birthday = to_julian(0, static_cast<int16_t>(bd), static_cast<int16_t>(bm),
                                      static_cast<int16_t>(ry));
    double h;
    int16_t sd, sm, sy;
    from_julian(birthday + shift(rng), &h, &sd, &sm, &sy);
    SolarReturn s(natal, d, DateText(sd, sm, sy), "03w00");
    s.run();
    SCOPED_TRACE(std::string(natal.date_txt) + " start " + s.start);
    ASSERT_EQ(std::strlen(s.time), 6u);
    ASSERT_EQ(std::strlen(s.date), 8u);
    ExpectSunAtTarget(s, natal.lon[BODY_SUN], d);
    EXPECT_LT(std::fabs(s.instant() - birthday), 3.0);
  }
}

// The clock time is that of the zone text; the instant is the same whatever the zone.
TEST(SolarReturn, ClockTimeInTheZoneOfZoneText) {
  DEFAULTS d = Settings();
  const RADIX natal = Chart({"", 4, 7, 1976, "153000", "04w00", "074w00", "40n43"}, d);
  SolarReturn west(natal, d, DateText(4, 7, 1990), "04w00");
  SolarReturn east(natal, d, DateText(4, 7, 1990), "03e00");
  SolarReturn capital(natal, d, DateText(4, 7, 1990), "03E00");
  west.run();
  east.run();
  capital.run();
  EXPECT_NEAR(west.instant(), east.instant(), 1.5 / 86400);
  EXPECT_NEAR(west.instant(), capital.instant(), 1.5 / 86400);
  EXPECT_EQ(V(east.object.radix.zone), -3.0);
  EXPECT_EQ(V(capital.object.radix.zone), 3.0);  // a capital E counts as west
  EXPECT_EQ(V(west.object.radix.zone), 4.0);
  // On exit jd is the return instant on the local clock, not UT.
  EXPECT_NEAR(V(east.object.radix.jd), east.instant() + 3.0 / 24, 1.0 / 86400);
  EXPECT_NEAR(V(west.object.radix.jd), west.instant() - 4.0 / 24, 1.0 / 86400);
  const double clock_difference = CircleDiff(std::atof(east.time) / 10000 * 15,
                                             std::atof(capital.time) / 10000 * 15) / 15;
  EXPECT_NEAR(clock_difference, 6.0, 0.02);
}

// Only the Sun is recomputed: the other bodies, the texts and the houses keep their natal
// values, and the fields of the search hold its last evaluated instant.
TEST(SolarReturn, RecordOnExit) {
  DEFAULTS d = Settings();
  const RADIX natal = Chart({"Ana", 4, 7, 1976, "153000", "04w00", "074w00", "40n43"}, d);
  SolarReturn s(natal, d, DateText(1, 7, 2001), "04w00");
  s.run();
  const RADIX& r = s.object.radix;
  for (int i = BODY_MOON; i <= 15; ++i) EXPECT_EQ(V(r.lon[i]), V(natal.lon[i])) << i;
  for (int k = 0; k < 14; ++k) EXPECT_EQ(V(r.cusp[k]), V(natal.cusp[k])) << k;
  EXPECT_EQ(V(r.asc), V(natal.asc));
  EXPECT_EQ(V(r.mc), V(natal.mc));
  EXPECT_STREQ(r.name_txt, "Ana");
  EXPECT_STREQ(r.date_txt, natal.date_txt);
  EXPECT_EQ(V(r.zone), 4.0);
  EXPECT_EQ(V(r.sid_offset), 0.0);
  EXPECT_NE(V(r.lon[BODY_SUN]), V(natal.lon[BODY_SUN]));
  EXPECT_NE(V(r.tcent), V(natal.tcent));
}

// Natal Sun at 359.9 and a start date with the Sun just past 0: the wrap adjustment steps back
// until the Sun is before 0, and the return is the crossing just before the start. Natal Sun
// at 0.5 and the Sun at 0.8 at the start: phase 1 steps back over 0, halves and comes forward;
// the return lies a few hours before the start.
TEST(SolarReturn, AroundTheZeroPoint) {
  DEFAULTS d = Settings();
  struct Case {
    double start_lo, start_hi;  // the Sun at 0h UT of the start date lies in this range
    double natal_offset;        // natal Sun = Sun at the start + this (on the circle)
  };
  for (const Case& c : {Case{0.0, 1.0, -1.0}, Case{0.5, 1.5, -0.3}, Case{0.0, 1.0, -0.05},
                        Case{359.0, 360.0, -0.5}}) {
    // The first 0h UT in March 2011 with the Sun in the range.
    double start_jd = to_julian(0, 14, 3, 2011);
    while (!(BodyAt(BODY_SUN, start_jd) >= c.start_lo && BodyAt(BODY_SUN, start_jd) < c.start_hi))
      start_jd += 1;
    const double sun_at_start = BodyAt(BODY_SUN, start_jd);
    const double natal_sun = modcircle(sun_at_start + c.natal_offset);
    SCOPED_TRACE(std::to_string(natal_sun) + " start " + std::to_string(sun_at_start));
    const double natal_jd = WhenAt(BODY_SUN, natal_sun, to_julian(0, 20, 3, 1961));
    double h;
    int16_t sd, sm, sy;
    from_julian(start_jd, &h, &sd, &sm, &sy);
    SolarReturn s(NatalAt(natal_jd, "00w00"), d, DateText(sd, sm, sy), "00w00");
    s.run();
    // The crossing just before the start date.
    const double hours_before = (start_jd - s.instant()) * 24;
    EXPECT_NEAR(hours_before, -c.natal_offset / 0.9856 * 24, 0.4);
    ExpectSunAtTarget(s, natal_sun, d);
  }
}

// A natal Sun within a billionth of a degree of 0 (only an angle of exactly 0 would satisfy
// phase 1 of the literal search): the return still ends, at the right instant.
TEST(SolarReturn, TargetAtZero) {
  DEFAULTS d = Settings();
  const double natal_jd = WhenAt(BODY_SUN, 0.0, to_julian(0, 20, 3, 1961));
  const double natal_sun = BodyAt(BODY_SUN, natal_jd);
  ASSERT_LT(std::fabs(CircleDiff(natal_sun, 0)), 1e-9);
  for (int start_day : {15, 21, 25}) {
    SolarReturn s(NatalAt(natal_jd, "00w00"), d, DateText(start_day, 3, 1999), "00w00");
    YieldCounter yields;
    s.run();
    EXPECT_LT(yields.count(), 2 * 2000);
    ASSERT_EQ(std::strlen(s.date), 8u);
    ExpectSunAtTarget(s, natal_sun, d);
  }
}

// Fifty years after birth, with the precession correction the target grows by about 0.7
// degrees and the return comes about 17 hours later.
TEST(SolarReturn, PrecessionCorrection) {
  DEFAULTS d = Settings();
  const RADIX natal = Chart({"", 10, 5, 1950, "080000", "00w00", "000w00", "51n30"}, d);
  SolarReturn plain(natal, d, DateText(10, 5, 2000), "00w00", 0);
  SolarReturn precessed(natal, d, DateText(10, 5, 2000), "00w00", 1);
  SolarReturn other(natal, d, DateText(10, 5, 2000), "00w00", 2);
  plain.run();
  precessed.run();
  other.run();
  EXPECT_NEAR((precessed.instant() - plain.instant()) * 24, 17.0, 0.7);
  EXPECT_EQ(other.instant(), plain.instant());
  const double grown = CircleDiff(
      BodyInChartAt(BODY_SUN, precessed.date, precessed.time, "00w00", d), natal.lon[BODY_SUN]);
  EXPECT_NEAR(grown, 50 * 50.29 / 3600, 0.01);
}

// A sidereal chart finds the instant at which the sidereal Sun comes back, which in a tropical
// frame is a little later (the ayanamsa grows).
TEST(SolarReturn, SiderealChart) {
  DEFAULTS sidereal = Settings(1);
  const RADIX natal = Chart({"", 10, 5, 1950, "080000", "00w00", "000w00", "51n30"}, sidereal);
  SolarReturn s(natal, sidereal, DateText(10, 5, 2000), "00w00");
  s.run();
  EXPECT_LT(V(s.object.radix.sid_offset), -20);
  ExpectSunAtTarget(s, natal.lon[BODY_SUN], sidereal);
  DEFAULTS tropical = Settings();
  const RADIX natal_tropical = Chart({"", 10, 5, 1950, "080000", "00w00", "000w00", "51n30"});
  SolarReturn t(natal_tropical, tropical, DateText(10, 5, 2000), "00w00");
  t.run();
  EXPECT_NEAR((s.instant() - t.instant()) * 24, 17.0, 0.7);
}

// NaN or infinite instants in the record, an unreadable start date, a record never computed:
// every search ends. Without a crossing the texts are empty.
TEST(SolarReturn, EndsOnBadRecords) {
  DEFAULTS d = Settings();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double jd : {nan, inf, -inf}) {
    SCOPED_TRACE(jd);
    RADIX natal = NatalAt(jd, "00w00");
    SolarReturn s(natal, d, DateText(1, 1, 2000), "00w00");
    std::strcpy(s.date, "XXXXXXXX");
    std::strcpy(s.time, "XXXXXX");
    YieldCounter yields;
    s.run();
    EXPECT_STREQ(s.date, "");
    EXPECT_STREQ(s.time, "");
    EXPECT_LT(yields.count(), 2 * 5000);
  }
  {
    // A record never computed holds day number 0: the Sun of 1900 January 0.5 is its target.
    RADIX zero;
    std::memset(&zero, 0, sizeof zero);
    SolarReturn s(zero, d, DateText(1, 1, 1990), "00w00");
    s.run();
    ExpectSunAtTarget(s, BodyAt(BODY_SUN, 0), d);
  }
  {
    // An unreadable start date reads as day 0 of month 0 of year 0; the search still ends.
    const RADIX natal = Chart({"", 10, 5, 1950, "080000", "00w00", "000w00", "51n30"}, d);
    SolarReturn s(natal, d, "garbage", "00w00");
    YieldCounter yields;
    s.run();
    EXPECT_LT(yields.count(), 2 * 5000);
  }
}

// new_sun yields once itself and once through ramc; the whole return yields twice per
// evaluation.
TEST(SolarReturn, Yields) {
  DEFAULTS d = Settings();
  const RADIX natal = Chart({"", 10, 5, 1950, "080000", "00w00", "000w00", "51n30"}, d);
  SolarReturn s(natal, d, DateText(12, 5, 2000), "00w00");
  YieldCounter yields;
  s.object.new_sun();
  EXPECT_EQ(yields.count(), 2);
  yields.reset();
  s.run();
  EXPECT_EQ(yields.count() % 2, 0);
  EXPECT_GT(yields.count(), 10);
}

// The vernal-point value is the sidereal offset + 30, taken before a tropical chart clears the
// offset; the offset is that of Angles::ramc; the correction moves p by x - q only when
// precess is 1 and p is given.
TEST(SolarReturn, VernalPoint) {
  for (const double jd : {0.0, 36525.0, -36525.0, 18262.5, 50000.0}) {
    SCOPED_TRACE(jd);
    RADIX angles_record;
    std::memset(&angles_record, 0, sizeof angles_record);
    angles_record.jd = jd;
    DEFAULTS sidereal = Settings(1);
    Angles(&angles_record, &sidereal).ramc();

    SolRet s;
    std::memset(&s.radix, 0, sizeof s.radix);
    s.radix.tcent = angles_record.tcent;
    s.defaults = sidereal;
    s.precess = 1;
    double p = 100, q = 0;
    s.sid_prec(7.0, &p, &q);
    EXPECT_NEAR(V(s.radix.sid_offset), V(angles_record.sid_offset), 1e-11);
    EXPECT_EQ(q, V(s.radix.sid_offset) + 30);
    EXPECT_EQ(p, 100 + (7.0 - q));

    s.defaults = Settings(0);
    double q_tropical = 0;
    p = 100;
    s.sid_prec(7.0, &p, &q_tropical);
    EXPECT_EQ(V(s.radix.sid_offset), 0.0);
    EXPECT_EQ(q_tropical, q);
    s.precess = 2;
    p = 100;
    s.sid_prec(7.0, &p, &q);
    EXPECT_EQ(p, 100);
    s.precess = 1;
    s.sid_prec(7.0, nullptr, &q);
    EXPECT_EQ(q, q_tropical);
  }
  // At T = 0 the offset is minus the ayanamsa of 1900 with its nutation terms.
  SolRet s;
  std::memset(&s.radix, 0, sizeof s.radix);
  s.defaults = Settings(1);
  s.precess = 0;
  double q = 0;
  s.sid_prec(0, nullptr, &q);
  EXPECT_NEAR(V(s.radix.sid_offset), -23.348782, 1e-6);
  EXPECT_NEAR(q, 6.651218, 1e-6);
}

}  // namespace
