// SPDX-License-Identifier: MIT
// Instants as the host counts them: the library's day number (the chart record's jd: the Julian
// day minus 2415020.0, universal time), seconds since 1970-01-01 00:00 UT, and dates and clock
// times of the host's calendar (calendar.h).
#ifndef HOST_ENGINE_MODEL_DAY_NUMBERS_H
#define HOST_ENGINE_MODEL_DAY_NUMBERS_H

#include <cstdint>

#include "engine/model/birth_data.h"

namespace host {

// The Julian day of day number 0 (1899-12-31 12:00 UT): Julian day = day number + this.
inline constexpr double kDayNumberEpoch = 2415020.0;

// Day number (the chart record's jd: Julian day - 2415020.0, UT) and seconds since
// 1970-01-01 00:00 UT. The seconds are rounded to the nearest.
double DayNumberOf(int64_t utc_seconds);
int64_t UtcSecondsOf(double jd);
// Seconds rounded to the nearest whole minute (halves up), before 1970 as after.
int64_t NearestMinute(int64_t utc_seconds);

// The universal time of a day number, to the second.
struct UniversalMoment {
  CivilDate date;
  ClockTime time;
  double julian_day = 0;  // the day number plus 2415020
};
UniversalMoment UniversalTimeOf(double day_number);
// The day number of a local clock time with its zone (minutes east of UTC).
double DayNumber(const CivilDate& date, const ClockTime& time, int zone_minutes_east);

}  // namespace host

#endif
