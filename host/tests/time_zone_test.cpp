// SPDX-License-Identifier: MIT
// Historical UTC offsets from the system's tz database: a table of clock times whose offsets
// are known from the history of each country, the skipped and repeated hours, the choice
// between their readings, and the way back from universal to local time.
#include "engine/zones/time_zone.h"

#include <optional>
#include <regex>

#include <gtest/gtest.h>

#include "engine/text/errors.h"
#include "orbexa.h"
#include "utc_seconds.h"

namespace {

using host::ChooseReading;
using host::LocalKind;
using host::TimeZone;
using host::ZoneReading;

int64_t Utc(const char* text) { return hosttest::UtcSeconds(text); }

struct Expected {
  int offset;      // seconds east
  bool daylight;
  const char* ut;  // universal time of the reading
};

struct Case {
  const char* zone;
  host::CivilDate date;  // day, month, year
  host::ClockTime time;  // hours, minutes, seconds
  LocalKind kind;
  Expected first, second;  // second: for skipped and repeated times only
};

constexpr LocalKind kOnce = LocalKind::kUnique, kSkip = LocalKind::kSkipped,
                    kTwice = LocalKind::kRepeated;

const Case kCases[] = {
    // Britain kept UTC+1 all year from 1968-10-27 to 1971-10-31 (British Standard Time).
    {"Europe/London", {15, 1, 1969}, {12, 0, 0}, kOnce, {3600, false, "1969-01-15 11:00:00"}, {}},
    {"Europe/London", {15, 1, 1972}, {12, 0, 0}, kOnce, {0, false, "1972-01-15 12:00:00"}, {}},
    // Portugal kept Central European Time from 1992-09-27 to 1996-03-31.
    {"Europe/Lisbon", {15, 1, 1993}, {12, 0, 0}, kOnce, {3600, false, "1993-01-15 11:00:00"}, {}},
    {"Europe/Lisbon", {15, 1, 1997}, {12, 0, 0}, kOnce, {0, false, "1997-01-15 12:00:00"}, {}},
    // Chicago went to daylight time at 02:00 in the night of 1980-04-27, back on 1980-10-26.
    {"America/Chicago", {27, 4, 1980}, {1, 30, 0}, kOnce, {-21600, false, "1980-04-27 07:30:00"}, {}},
    {"America/Chicago", {27, 4, 1980}, {2, 30, 0}, kSkip,
     {-21600, false, "1980-04-27 08:30:00"}, {-18000, true, "1980-04-27 07:30:00"}},
    {"America/Chicago", {27, 4, 1980}, {3, 30, 0}, kOnce, {-18000, true, "1980-04-27 08:30:00"}, {}},
    {"America/Chicago", {26, 10, 1980}, {1, 30, 0}, kTwice,
     {-18000, true, "1980-10-26 06:30:00"}, {-21600, false, "1980-10-26 07:30:00"}},
    // Nepal: +5:30 until the end of 1985, +5:45 since; the quarter hour at midnight was skipped.
    {"Asia/Kathmandu", {1, 6, 1985}, {12, 0, 0}, kOnce, {19800, false, "1985-06-01 06:30:00"}, {}},
    {"Asia/Kathmandu", {1, 6, 1986}, {12, 0, 0}, kOnce, {20700, false, "1986-06-01 06:15:00"}, {}},
    {"Asia/Kathmandu", {1, 1, 1986}, {0, 10, 0}, kSkip,
     {19800, false, "1985-12-31 18:40:00"}, {20700, false, "1985-12-31 18:25:00"}},
    // Moscow kept +4 from 2011-03-27 to 2014-10-26, as standard time; then +3 again.
    {"Europe/Moscow", {15, 1, 2010}, {12, 0, 0}, kOnce, {10800, false, "2010-01-15 09:00:00"}, {}},
    {"Europe/Moscow", {15, 1, 2012}, {12, 0, 0}, kOnce, {14400, false, "2012-01-15 08:00:00"}, {}},
    {"Europe/Moscow", {26, 10, 2014}, {1, 30, 0}, kTwice,
     {14400, false, "2014-10-25 21:30:00"}, {10800, false, "2014-10-25 22:30:00"}},
    // Brazil's summer time, kept by decree until the summer of 2018-19, not since.
    {"America/Sao_Paulo", {15, 1, 2015}, {12, 0, 0}, kOnce, {-7200, true, "2015-01-15 14:00:00"}, {}},
    {"America/Sao_Paulo", {15, 1, 2019}, {12, 0, 0}, kOnce, {-7200, true, "2019-01-15 14:00:00"}, {}},
    {"America/Sao_Paulo", {15, 1, 2020}, {12, 0, 0}, kOnce, {-10800, false, "2020-01-15 15:00:00"}, {}},
    // Births whose offsets are known from their records.
    {"America/New_York", {3, 11, 1972}, {23, 10, 0}, kOnce, {-18000, false, "1972-11-04 04:10:00"}, {}},
    {"Australia/Sydney", {10, 2, 1979}, {15, 20, 0}, kOnce, {39600, true, "1979-02-10 04:20:00"}, {}},
    {"Europe/Oslo", {3, 2, 1969}, {10, 20, 0}, kOnce, {3600, false, "1969-02-03 09:20:00"}, {}},
    // Norway kept summer time in 1959-65 and not 1946-58 nor 1966-79; Germany not 1950-79.
    // The system's database keeps the two apart (Oslo is not a copy of Berlin there).
    {"Europe/Oslo", {1, 7, 1962}, {12, 0, 0}, kOnce, {7200, true, "1962-07-01 10:00:00"}, {}},
    {"Europe/Oslo", {1, 7, 1970}, {12, 0, 0}, kOnce, {3600, false, "1970-07-01 11:00:00"}, {}},
    {"Europe/Berlin", {1, 7, 1962}, {12, 0, 0}, kOnce, {3600, false, "1962-07-01 11:00:00"}, {}},
    // A gap and an overlap of today's European rule.
    {"Europe/Berlin", {28, 3, 2021}, {2, 30, 0}, kSkip,
     {3600, false, "2021-03-28 01:30:00"}, {7200, true, "2021-03-28 00:30:00"}},
    {"Europe/Berlin", {31, 10, 2021}, {2, 30, 0}, kTwice,
     {7200, true, "2021-10-31 00:30:00"}, {3600, false, "2021-10-31 01:30:00"}},
    // Ireland's summer time is its legal standard time, its winter time GMT: daylight is the
    // summer all the same.
    {"Europe/Dublin", {15, 1, 2020}, {12, 0, 0}, kOnce, {0, false, "2020-01-15 12:00:00"}, {}},
    {"Europe/Dublin", {15, 7, 2020}, {12, 0, 0}, kOnce, {3600, true, "2020-07-15 11:00:00"}, {}},
    {"Europe/Dublin", {25, 10, 2020}, {1, 30, 0}, kTwice,
     {3600, true, "2020-10-25 00:30:00"}, {0, false, "2020-10-25 01:30:00"}},
    // Before standard time: the local mean time of Lisbon, -0:36:45.
    {"Europe/Lisbon", {1, 1, 1900}, {12, 0, 0}, kOnce, {-2205, false, "1900-01-01 12:36:45"}, {}},
};

void ExpectReading(const ZoneReading& r, const Expected& e, const char* which) {
  SCOPED_TRACE(which);
  EXPECT_EQ(r.offset_seconds, e.offset);
  EXPECT_EQ(r.daylight, e.daylight);
  EXPECT_EQ(r.utc_seconds, Utc(e.ut)) << e.ut;
  EXPECT_FALSE(r.abbreviation.empty());
}

std::string Name(const Case& c) {
  return testing::PrintToString(c.zone) + " " + host::ShowDate(c.date) + " " + host::ShowTime(c.time);
}

TEST(TimeZone, KnownOffsetsOfHistory) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(Name(c));
    TimeZone zone = TimeZone::Find("--zone", c.zone);
    host::LocalResolution r = zone.Resolve(c.date, c.time);
    EXPECT_EQ(r.kind, c.kind);
    ExpectReading(r.first, c.first, "first");
    if (c.kind != kOnce) ExpectReading(r.second, c.second, "second");
  }
}

TEST(TimeZone, UniversalTimeBackToTheClockTyped) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(Name(c));
    TimeZone zone = TimeZone::Find("--zone", c.zone);
    host::LocalResolution r = zone.Resolve(c.date, c.time);
    // Every reading of a time that happened comes back to it, with its offset; the instants
    // of a skipped time's readings show other clock times.
    for (const ZoneReading& reading : {r.first, r.second}) {
      host::LocalClock back = zone.ToLocal(reading.utc_seconds);
      bool same = host::ShowDate(back.date) + host::ShowTime(back.time) ==
                  host::ShowDate(c.date) + host::ShowTime(c.time);
      EXPECT_EQ(same, c.kind != kSkip);
      if (c.kind == kSkip) continue;
      EXPECT_EQ(back.reading.offset_seconds, reading.offset_seconds);
      EXPECT_EQ(back.reading.daylight, reading.daylight);
      EXPECT_EQ(back.reading.abbreviation, reading.abbreviation);
    }
  }
}

// Where both readings are daylight time (British double summer time), the refusal says so and
// how to choose, in the words of the command line or of a CSV row.
TEST(TimeZone, BothReadingsDaylightSaySo) {
  struct Case {
    host::CivilDate date;
    host::ClockTime time;
    const char* what;
  };
  const Case cases[] = {
      {{4, 5, 1941}, {2, 30, 0}, "does not exist"},     // BST +1 to BDST +2
      {{15, 7, 1945}, {2, 30, 0}, "happened twice"},    // BDST +2 back to BST +1
      {{13, 4, 1947}, {2, 30, 0}, "does not exist"},
  };
  TimeZone london = TimeZone::Find("--zone", "Europe/London");
  for (const Case& c : cases) {
    SCOPED_TRACE(host::ShowDate(c.date));
    host::LocalResolution r = london.Resolve(c.date, c.time);
    ASSERT_NE(r.kind, host::LocalKind::kUnique);
    EXPECT_TRUE(r.first.daylight && r.second.daylight);
    for (std::optional<bool> dst : {std::optional<bool>(), std::optional<bool>(true)}) {
      try {
        ChooseReading("--time", "x", london, r, dst);
        ADD_FAILURE() << "chose a reading";
      } catch (const host::InputError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(c.what), std::string::npos) << what;
        EXPECT_NE(what.find("both are daylight time, so --dst cannot choose: give the offset meant"),
                  std::string::npos) << what;
        EXPECT_EQ(what.find("standard"), std::string::npos) << what;
      }
    }
    try {
      ChooseReading("time", "x", london, r, std::nullopt, "", "zone");
      ADD_FAILURE() << "chose a reading";
    } catch (const host::InputError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("; give the offset meant in the zone column"), std::string::npos) << what;
      EXPECT_EQ(what.find("--dst"), std::string::npos) << what;
    }
  }
}

TEST(TimeZone, ChoosesTheReadingDaylightNames) {
  struct Choice {
    size_t case_index;
    std::optional<bool> daylight;
    int offset;           // of the reading chosen; 0 with an error expected
    const char* message;  // what the error must hold
  };
  const Choice cases[] = {
      {0, std::nullopt, 3600, nullptr},   // a unique time is taken as it is ...
      {0, true, 3600, nullptr},           // ... whatever --dst says
      {5, std::nullopt, 0, "'02:30' in America/Chicago does not exist"},
      {5, true, -18000, nullptr},
      {5, false, -21600, nullptr},
      {7, std::nullopt, 0, "happened twice"},
      {7, true, -18000, nullptr},
      {7, false, -21600, nullptr},
      {27, true, 3600, nullptr},          // Dublin: daylight is the summer's +1
      {27, false, 0, nullptr},
      {10, true, 0, "both are standard time"},   // Nepal's quarter hour
      {13, false, 0, "both are standard time"},  // Moscow back to +3
  };
  for (const Choice& c : cases) {
    const Case& k = kCases[c.case_index];
    SCOPED_TRACE(Name(k));
    TimeZone zone = TimeZone::Find("--zone", k.zone);
    host::LocalResolution r = zone.Resolve(k.date, k.time);
    std::string value = host::ShowTime(k.time).substr(0, 5);
    if (c.message == nullptr) {
      EXPECT_EQ(ChooseReading("--time", value, zone, r, c.daylight).offset_seconds, c.offset);
      continue;
    }
    try {
      ChooseReading("--time", value, zone, r, c.daylight);
      ADD_FAILURE() << "chose a reading";
    } catch (const host::InputError& e) {
      std::string what = e.what();
      EXPECT_EQ(what.rfind("--time: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      // Both readings are named, with their universal times and offsets.
      EXPECT_NE(what.find(k.first.ut), std::string::npos) << what;
      EXPECT_NE(what.find(k.second.ut), std::string::npos) << what;
      EXPECT_NE(what.find(host::ShowOffset(k.second.offset)), std::string::npos) << what;
    }
  }
  // The message of a skipped hour says how to choose.
  TimeZone chicago = TimeZone::Find("--zone", "America/Chicago");
  try {
    ChooseReading("--time", "02:30", chicago, chicago.Resolve({27, 4, 1980}, {2, 30, 0}), {});
  } catch (const host::InputError& e) {
    EXPECT_NE(std::string(e.what()).find("--dst no or --dst yes"), std::string::npos) << e.what();
  }
}

TEST(TimeZone, CalendarOfTheHost) {
  // Julian to 1582-10-04, Gregorian from the next day, 1582-10-15; the ten days between never
  // were. Each boundary day both ways: date to instant (the zone's reading, the library's day
  // number) and instant to date (the host's universal clock, the library's date).
  TimeZone utc = TimeZone::Find("--zone", "Etc/UTC");
  struct Day {
    int day;
    bool exists;
    const char* gregorian;  // the same day on the proleptic Gregorian calendar of the C library
  };
  const Day kDays[] = {
      {4, true, "1582-10-14 12:00:00"},  // the last Julian day
      {5, false, nullptr},               // the first day the reform left out
      {14, false, nullptr},              // the last one
      {15, true, "1582-10-15 12:00:00"},  // the first Gregorian day
  };
  for (const Day& d : kDays) {
    SCOPED_TRACE(d.day);
    EXPECT_EQ(host::DateExists(d.day, 10, 1582), d.exists);
    const std::string text = "1582-10-" + std::string(d.day < 10 ? "0" : "") + std::to_string(d.day);
    if (!d.exists) {
      EXPECT_THROW(host::ParseDate("--date", text), host::InputError);
      continue;
    }
    EXPECT_EQ(host::ShowDate(host::ParseDate("--date", text)), text);
    const int64_t at = utc.Resolve({d.day, 10, 1582}, {12, 0, 0}).first.utc_seconds;
    EXPECT_EQ(at, Utc(d.gregorian));
    const host::LocalClock back = host::UniversalClock(at);
    EXPECT_EQ(host::ShowDate(back.date) + " " + host::ShowTime(back.time), text + " 12:00:00");
    // The library's calendar is the same one: its day number of the date is the instant's.
    const double jd = to_julian(12, static_cast<int16_t>(d.day), 10, 1582);
    EXPECT_NEAR((jd - 25567.5) * 86400.0 - static_cast<double>(at), 0, 1e-3);  // 25567.5: 1970-01-01 0h
    double hours = 0;
    int16_t day = 0, month = 0, year = 0;
    from_julian(jd, &hours, &day, &month, &year);
    EXPECT_EQ(day * 10000 + month * 100 + year % 100, d.day * 10000 + 10 * 100 + 82);
  }
  // The day after the last Julian day is the first Gregorian one, on every clock of the host.
  const int64_t julian_last = utc.Resolve({4, 10, 1582}, {12, 0, 0}).first.utc_seconds;
  EXPECT_EQ(host::ShowDate(host::UniversalClock(julian_last + 86400).date), "1582-10-15");
  EXPECT_EQ(host::ShowDate(host::UniversalClock(julian_last + 86400 - 43201).date), "1582-10-04");
  EXPECT_EQ(host::ShowDate(host::UniversalClock(0).date), "1970-01-01");
  host::LocalClock before = host::UniversalClock(-1);
  EXPECT_EQ(host::ShowDate(before.date) + " " + host::ShowTime(before.time), "1969-12-31 23:59:59");
}

TEST(TimeZone, NamesOffsetsAndVersion) {
  EXPECT_EQ(TimeZone::Find("--zone", "US/Eastern").name(), "US/Eastern");  // an old name
  try {
    TimeZone::Find("--zone", "Europe/Atlantis");
    ADD_FAILURE() << "found";
  } catch (const host::InputError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("--zone: 'Europe/Atlantis' is not a time zone", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(host::ShowOffset(20700), "UTC+05:45");
  EXPECT_EQ(host::ShowOffset(-10800), "UTC-03:00");
  EXPECT_EQ(host::ShowOffset(-2205), "UTC-00:36:45");
  EXPECT_EQ(host::ShowOffset(-52), "UTC-00:00:52");  // Accra's local mean time
  EXPECT_TRUE(std::regex_match(host::TzDatabaseVersion(), std::regex("[0-9]{4}[a-z]")))
      << host::TzDatabaseVersion();
}

}  // namespace
