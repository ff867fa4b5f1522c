// SPDX-License-Identifier: MIT
// Calendar: day numbers across the reform, 1 BC as year -1 and 0, and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "orbexa.h"

namespace {

struct Date {
  double hours;
  int16_t day, month, year;
};

Date FromJulian(double n) {
  Date d{};
  from_julian(n, &d.hours, &d.day, &d.month, &d.year);
  return d;
}

TEST(Calendar, WorkedDayNumbers) {
  EXPECT_EQ(to_julian(12, 1, 1, 2000), 36525.0);
  EXPECT_EQ(to_julian(0, 1, 1, 1900), 0.5);
  EXPECT_EQ(to_julian(12, 31, 12, 1899), 0.0);
  // JD 2299160.5 is 1582 October 15, 0h; JD 0 is -4712 January 1, 12h (Julian calendar).
  EXPECT_EQ(to_julian(0, 15, 10, 1582), 2299160.5 - 2415020.0);
  EXPECT_EQ(to_julian(12, 1, 1, -4713), 0.0 - 2415020.0);
}

TEST(Calendar, ReformDropsTenDays) {
  EXPECT_EQ(to_julian(0, 15, 10, 1582) - to_julian(0, 4, 10, 1582), 1.0);
  // October 14 is still counted on the Julian calendar: ten days after the 4th.
  EXPECT_EQ(to_julian(0, 14, 10, 1582) - to_julian(0, 4, 10, 1582), 10.0);
  Date a = FromJulian(-115860.5), b = FromJulian(-115859.5);
  EXPECT_EQ(a.year, 1582);
  EXPECT_EQ(a.month, 10);
  EXPECT_EQ(a.day, 4);
  EXPECT_NEAR(a.hours, 1.0 / 7200, 1e-12);
  EXPECT_EQ(b.year, 1582);
  EXPECT_EQ(b.month, 10);
  EXPECT_EQ(b.day, 15);
}

TEST(Calendar, OneBeforeChristIsYearMinusOneOrZero) {
  EXPECT_EQ(to_julian(6, 3, 7, 0), to_julian(6, 3, 7, -1));
  EXPECT_EQ(to_julian(0, 1, 1, 1) - to_julian(0, 1, 1, -1), 366.0);  // 1 BC is a leap year
  EXPECT_EQ(FromJulian(to_julian(12, 1, 7, -1)).year, -1);
  EXPECT_EQ(FromJulian(to_julian(12, 1, 7, -2)).year, -2);
  EXPECT_EQ(FromJulian(to_julian(12, 31, 12, -1) + 1).year, 1);
}

TEST(Calendar, HalfSecondOfFromJulian) {
  Date d = FromJulian(36525.0);
  EXPECT_EQ(d.year, 2000);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.hours, 12 + 1.0 / 7200);
  // 13:59:59.6 cut by truncation after the half second gives 14:00:00.
  Date e = FromJulian(to_julian(13 + 59.0 / 60 + 59.6 / 3600, 5, 5, 1995));
  EXPECT_GE(e.hours, 14.0);
}

TEST(Calendar, RoundTripForEveryHistoricalYear) {
  const int16_t days[] = {1, 15, 28};
  for (int year = -4712; year <= 3000; ++year) {
    if (year == 0) continue;
    for (int16_t month = 1; month <= 12; ++month) {
      for (int16_t day : days) {
        if (year == 1582 && month == 10 && day > 4 && day < 15) continue;
        const double n = to_julian(9.25, day, month, static_cast<int16_t>(year));
        Date d = FromJulian(n);
        ASSERT_EQ(d.year, year) << day << "." << month << "." << year;
        ASSERT_EQ(d.month, month) << day << "." << month << "." << year;
        ASSERT_EQ(d.day, day) << day << "." << month << "." << year;
        ASSERT_NEAR(d.hours, 9.25 + 1.0 / 7200, 1e-6);
      }
    }
    // The last day of February, leap or not, on the calendar in force.
    const double march1 = to_julian(0, 1, 3, static_cast<int16_t>(year));
    Date last = FromJulian(march1 - 1);
    ASSERT_EQ(last.month, 2) << year;
    ASSERT_TRUE(last.day == 28 || last.day == 29) << year;
  }
}

TEST(Calendar, CopyradixCopiesRecordAndSettings) {
  RADIX src, dst;
  DEFAULTS sd, dd;
  std::memset(&src, 0x5A, sizeof src);
  std::memset(&dst, 0, sizeof dst);
  sd = {1, 2, 3, 4, 5};
  dd = {0, 0, 0, 0, 0};
  copyradix(&dst, &dd, &src, &sd);
  EXPECT_EQ(std::memcmp(&dst, &src, sizeof src), 0);
  EXPECT_EQ(std::memcmp(&dd, &sd, sizeof sd), 0);
}

}  // namespace
