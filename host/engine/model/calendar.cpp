// SPDX-License-Identifier: MIT
// The host's calendar; see calendar.h.
#include "engine/model/calendar.h"

namespace host {
namespace {

// The last Julian day and the first Gregorian day of the reform.
constexpr int kReformYear = 1582, kReformMonth = 10, kLastJulianDay = 4, kFirstGregorianDay = 15;

}  // namespace

CalendarOf CalendarOfDate(int year, int month, int day) {
  if (year != kReformYear) return year < kReformYear ? CalendarOf::kJulian : CalendarOf::kGregorian;
  if (month != kReformMonth) return month < kReformMonth ? CalendarOf::kJulian : CalendarOf::kGregorian;
  if (day <= kLastJulianDay) return CalendarOf::kJulian;
  return day < kFirstGregorianDay ? CalendarOf::kSkipped : CalendarOf::kGregorian;
}

bool IsLeapYear(int year) {
  if (year <= kReformYear) return year % 4 == 0;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace host
