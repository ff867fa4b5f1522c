// SPDX-License-Identifier: MIT
// Instants as the host counts them; see day_numbers.h.
#include "engine/model/day_numbers.h"

#include <cmath>

#include "orbexa.h"

namespace host {
namespace {

// Day number of 1970-01-01 00:00 UT: Julian day 2440587.5 - 2415020.0.
constexpr double kDayNumberOfUnixEpoch = 25567.5;
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

double DayNumberOf(int64_t utc_seconds) {
  return kDayNumberOfUnixEpoch + static_cast<double>(utc_seconds) / kSecondsPerDay;
}

int64_t UtcSecondsOf(double jd) {
  return static_cast<int64_t>(std::llround((jd - kDayNumberOfUnixEpoch) * kSecondsPerDay));
}

int64_t NearestMinute(int64_t s) {
  int64_t shifted = s + 30;
  int64_t q = shifted / 60;
  if (shifted % 60 < 0) --q;  // floor, also for instants before 1970
  return q * 60;
}

UniversalMoment UniversalTimeOf(double jd) {
  double hours = 0;
  int16_t d = 0, m = 0, y = 0;
  from_julian(jd, &hours, &d, &m, &y);
  int secs = static_cast<int>(hours * 3600.0);  // from_julian adds half a second already
  if (secs >= 86400) secs = 86399;
  return UniversalMoment{CivilDate{d, m, y}, ClockTime{secs / 3600, secs / 60 % 60, secs % 60},
                         jd + 2415020.0};
}

double DayNumber(const CivilDate& date, const ClockTime& time, int zone_minutes_east) {
  double hours = time.hours + time.minutes / 60.0 + time.seconds / 3600.0 - zone_minutes_east / 60.0;
  return to_julian(hours, static_cast<int16_t>(date.day), static_cast<int16_t>(date.month),
                   static_cast<int16_t>(date.year));
}

}  // namespace host
