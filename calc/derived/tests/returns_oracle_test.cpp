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
