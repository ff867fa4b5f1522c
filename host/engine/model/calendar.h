// SPDX-License-Identifier: MIT
// The host's calendar, which is the calculation library's: the Julian calendar up to
// 1582-10-04, the Gregorian from the next day, 1582-10-15. Every date of the host (typed,
// read from a record, shown, converted to and from the tz database's proleptic Gregorian
// days) is placed on it here, and nowhere else.
#ifndef HOST_ENGINE_MODEL_CALENDAR_H
#define HOST_ENGINE_MODEL_CALENDAR_H

namespace host {

enum class CalendarOf {
  kJulian,     // up to 1582-10-04
  kSkipped,    // 1582-10-05 to 1582-10-14: days the reform left out (also read as the proleptic
               // Gregorian dates of 1582-09-25 to -10-04 Julian, which are Julian days)
  kGregorian,  // from 1582-10-15
};

// Given: a year (any), month 1 to 12, day 1 to 31 (not checked against the month). Returned:
// which calendar the date lies in, by the order of (year, month, day) against the reform.
CalendarOf CalendarOfDate(int year, int month, int day);

// Given: a year. Returned: whether it has a 29 February in the calendar in force that year
// (Julian rule up to 1582, Gregorian from 1583; 1582 has none under either rule).
bool IsLeapYear(int year);

}  // namespace host

#endif
