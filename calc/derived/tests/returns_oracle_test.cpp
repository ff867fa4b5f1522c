// SPDX-License-Identifier: MIT
// The returns against Swiss Ephemeris's crossing functions: for many natal charts and years
// 1900 to 2040, the instant we write agrees with the instant at which Swiss Ephemeris's Sun (or
// Moon) reaches our natal longitude, within what the accuracy of our theory allows. The bounds
// are the measured envelope with some margin: over 2000 solar returns the largest difference
// was 25.9 minutes (the Sun of our theory is good to about 1.5', the Sun moves 1' in 24
// minutes), over 3000 lunar returns 2.45 minutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "return_fixture.h"
#include "swephexp.h"

using namespace charttest;

namespace {

constexpr double kJulianDayOffset = 2415020.0;

class ReturnsOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char path[] = SWE_EPHE_DIR;
    swe_set_ephe_path(path);
  }
  static void TearDownTestSuite() { swe_close(); }
};

// Natal charts spread over 1900 to 2030, returns up to 2040, all on the UT clock.
template <class Run>
void Sweep(int count, unsigned seed, Run&& run) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> year(1900, 2030), month(1, 12), day(1, 28), hour(0, 23),
      minute(0, 59);
  for (int n = 0; n < count; ++n) {
    char time[7];
    std::snprintf(time, sizeof time, "%02d%02d00", hour(rng), minute(rng));
    const int by = year(rng);
    const RADIX natal = Chart({"", day(rng), month(rng), by, time, "00w00", "000w00", "00n00"});
    std::uniform_int_distribution<int> later(by + 1, 2040);
    run(natal, later(rng), day(rng), month(rng));
  }
}

TEST_F(ReturnsOracle, SolarReturnsAgreeWithSwissEphemeris) {
  DEFAULTS d = Settings();
  double worst = 0;
  Sweep(2000, 31, [&](const RADIX& natal, int year, int, int) {
    int16_t day, month, by;
    double h;
    from_julian(natal.jd, &h, &day, &month, &by);
    SolarReturn s(natal, d, DateText(day, month, year), "00w00");
    s.run();
    ASSERT_EQ(std::strlen(s.date), 8u);
    const double ours = s.instant() + kJulianDayOffset;
    char serr[256];
    const double theirs = swe_solcross_ut(natal.lon[BODY_SUN], ours - 10, SEFLG_SWIEPH, serr);
    ASSERT_GT(theirs, ours - 10) << serr;
    const double minutes = (ours - theirs) * 1440;
    worst = std::max(worst, std::fabs(minutes));
    EXPECT_LT(std::fabs(minutes), 32.0) << natal.date_txt << " in " << year;
  });
  std::printf("solar returns: largest difference %.2f minutes\n", worst);
}

TEST_F(ReturnsOracle, LunarReturnsAgreeWithSwissEphemeris) {
  DEFAULTS d = Settings();
  double worst = 0;
  Sweep(3000, 37, [&](const RADIX& natal, int year, int day, int month) {
    LunarReturn l(natal, d, DateText(day, month, year), "00w00");
    l.run();
    ASSERT_EQ(std::strlen(l.date), 8u);
    const double ours = l.instant() + kJulianDayOffset;
    char serr[256];
    const double theirs = swe_mooncross_ut(natal.lon[BODY_MOON], ours - 1, SEFLG_SWIEPH, serr);
    ASSERT_GT(theirs, ours - 1) << serr;
    const double minutes = (ours - theirs) * 1440;
    worst = std::max(worst, std::fabs(minutes));
    EXPECT_LT(std::fabs(minutes), 4.0) << natal.date_txt << " from " << l.start;
  });
  std::printf("lunar returns: largest difference %.2f minutes\n", worst);
}

}  // namespace

namespace {

// With the precession correction, a start that falls after the Moon passed its natal place
// but before it reached the moved target: Swiss Ephemeris's first crossing of the moved target
// after the start (its tropical equivalent for a sidereal chart) is ours, on the start date,
// while its crossing of the unmoved target lies before the start. The chart of the report and
// its sidereal twin.
TEST_F(ReturnsOracle, PrecessedReturnInTheFirstHoursAfterTheStart) {
  struct Case {
    int sidereal;
    int day, month, year;
  } cases[] = {{0, 26, 12, 2042}, {1, 19, 11, 2043}};
  for (const Case& c : cases) {
    DEFAULTS d = Settings(static_cast<unsigned char>(c.sidereal));
    const RADIX natal = Chart({"", 23, 10, 1967, "023846", "08w45", "126w53", "21n11"}, d);
    LunarReturn l(natal, d, DateText(c.day, c.month, c.year), "00e45", 1);
    l.run();
    SCOPED_TRACE(testing::Message() << l.start << ": " << l.date << " " << l.time);
    EXPECT_STREQ(l.date, l.start);
    const double ours = l.instant();
    // The sidereal offset at the return turns the sidereal target into a tropical one (it
    // moves by a hundredth of an arcsecond in the minutes between the two instants).
    RADIX at;
    std::memset(&at, 0, sizeof at);
    at.jd = ours;
    Angles(&at, &d).ramc();
    const double offset = c.sidereal ? V(at.sid_offset) : 0.0;
    const double moved = UsedTarget(l, V(natal.lon[BODY_MOON]), V(natal.tcent)) - offset;
    const double natal_moon = V(natal.lon[BODY_MOON]) - offset;
    const double start = to_julian(0, static_cast<int16_t>(c.day),
                                   static_cast<int16_t>(c.month),
                                   static_cast<int16_t>(c.year)) + kJulianDayOffset;
    char serr[256];
    const double theirs = swe_mooncross_ut(std::fmod(moved + 360, 360), start, SEFLG_SWIEPH, serr);
    ASSERT_GT(theirs, start) << serr;
    EXPECT_LT(theirs - start, 2.0 / 24);
    EXPECT_LT(std::fabs(ours + kJulianDayOffset - theirs) * 1440, 4.0);
    const double unmoved = swe_mooncross_ut(natal_moon, start - 1, SEFLG_SWIEPH, serr);
    EXPECT_LT(unmoved, start);
    std::printf("%s: ours %.2f, Swiss Ephemeris %.2f hours after 0h UT; natal Moon passed %.2f "
                "hours before\n",
                l.start, (ours + kJulianDayOffset - start) * 24, (theirs - start) * 24,
                (start - unmoved) * 24);
  }
}

}  // namespace
