// SPDX-License-Identifier: MIT
// The zones as the program reads them give what the date/tz library's list of the whole
// database gives: the same names (every file of the database folder, and names that try to
// leave it), and the same offsets, abbreviations and readings of local times on a table of
// zones and instants up to the last transition the files list (2037): the measure of any other
// way of reading them (one zone's file alone). After it, the date/tz library keeps the last
// listed period for ever (New York on standard time every summer from 2038); the program
// follows the rule that ends each file, checked on a table of its own.
#include <date/tz.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/errors.h"
#include "engine/zones/time_zone.h"

namespace {

namespace fs = std::filesystem;
using host::TimeZone;

constexpr char kZoneInfo[] = "/usr/share/zoneinfo";

bool Found(const std::string& name) {
  try {
    TimeZone::Find("zone", name);
    return true;
  } catch (const host::InputError&) {
    return false;
  }
}

TEST(ZonesOnDemand, TheNamesOfTheWholeDatabase) {
  std::set<std::string> listed;
  for (const date::time_zone& z : date::get_tzdb().zones) listed.insert(z.name());
  ASSERT_GT(listed.size(), 300u);
  std::set<std::string> names = {
      "",          "/",           "/etc/passwd", "../../etc/passwd", "Europe/../Europe/Lisbon",
      "Europe//Lisbon", "Europe/./Lisbon", "Europe/Lisbon/", "./Europe/Lisbon", "Europe",
      "europe/lisbon", "Europe/Lisbon\n", std::string("Europe/Lisbon\0x", 15), "posixrules",
      "posix/Europe/Lisbon", "right/UTC", "Factory", "tzdata.zi", "zone.tab", "localtime",
      "US/Eastern", "Etc/GMT+3", "Europe/Nowhere"};
  for (const auto& e : fs::recursive_directory_iterator(kZoneInfo))
    names.insert(e.path().string().substr(sizeof kZoneInfo));
  int agreed = 0;
  for (const std::string& name : names) {
    EXPECT_EQ(Found(name), listed.count(name) == 1) << "'" << name << "'";
    agreed += Found(name);
  }
  EXPECT_EQ(static_cast<size_t>(agreed), listed.size());
}

TEST(ZonesOnDemand, TheOffsetsOfTheWholeDatabase) {
  using Seconds = std::chrono::seconds;
  const char* zones[] = {"Europe/Lisbon",     "Europe/Dublin",       "Europe/London",
                         "America/Sao_Paulo", "America/New_York",    "US/Eastern",
                         "Asia/Kathmandu",    "Australia/Lord_Howe", "Pacific/Chatham",
                         "Africa/Casablanca", "Pacific/Apia",        "Europe/Oslo",
                         "Asia/Kolkata",      "America/St_Johns",    "Antarctica/Troll",
                         "Etc/GMT-14",        "UTC",                 "Europe/Moscow"};
  int compared = 0;
  for (const char* name : zones) {
    const TimeZone ours = TimeZone::Find("zone", name);
    const date::time_zone* theirs = date::locate_zone(name);
    // Every 997,013 seconds (11.5 days, against every weekday and hour) from 1800 to the end
    // of 2037.
    for (int64_t t = -5364662400; t < 2145916800; t += 997013) {
      const date::sys_info info = theirs->get_info(date::sys_seconds(Seconds(t)));
      const host::LocalClock local = ours.ToLocal(t);
      ASSERT_EQ(local.reading.offset_seconds, info.offset.count()) << name << " at " << t;
      ASSERT_EQ(local.reading.abbreviation, info.abbrev) << name << " at " << t;
      // The same clock time read back: the library's readings of local time.
      const int64_t clock = t + info.offset.count();
      const date::local_info li = theirs->get_info(date::local_seconds(Seconds(clock)));
      const host::LocalResolution r = ours.Resolve(local.date, local.time);
      const host::LocalKind kind = li.result == date::local_info::unique ? host::LocalKind::kUnique
                                   : li.result == date::local_info::nonexistent
                                       ? host::LocalKind::kSkipped
                                       : host::LocalKind::kRepeated;
      ASSERT_EQ(r.kind, kind) << name << " at " << t;
      ASSERT_EQ(r.first.offset_seconds, li.first.offset.count()) << name << " at " << t;
      if (kind != host::LocalKind::kUnique) {
        ASSERT_EQ(r.second.offset_seconds, li.second.offset.count()) << name << " at " << t;
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 12000);
}

TEST(ZonesOnDemand, AfterTheListedTransitionsTheZonesRuleGoesOn) {
  // Noon UT of each date; the offsets, names and summer time of the zones' present rules.
  struct Case {
    const char* zone;
    int64_t utc;
    int offset;
    const char* abbreviation;
    bool daylight;
  } cases[] = {
      {"America/New_York", 2224756800, -14400, "EDT", true},   // 2040-07-01
      {"America/New_York", 2210241600, -18000, "EST", false},  // 2040-01-15
      {"Europe/Lisbon", 2540289600, 3600, "WEST", true},       // 2050-07-01
      {"Australia/Sydney", 2366884800, 39600, "AEDT", true},   // 2045-01-01
      {"Australia/Sydney", 2382523200, 36000, "AEST", false},  // 2045-07-01
      // Dublin's summer time is its legal standard time; read as summer time all the same.
      {"Europe/Dublin", 2224756800, 3600, "IST", true},        // 2040-07-01
      {"Europe/Dublin", 2209032000, 0, "GMT", false},          // 2040-01-01
  };
  for (const Case& c : cases) {
    const host::ZoneReading r = TimeZone::Find("zone", c.zone).ToLocal(c.utc).reading;
    EXPECT_EQ(r.offset_seconds, c.offset) << c.zone << " at " << c.utc;
    EXPECT_EQ(r.abbreviation, c.abbreviation) << c.zone << " at " << c.utc;
    EXPECT_EQ(r.daylight, c.daylight) << c.zone << " at " << c.utc;
  }
  // The clocks of New York go forward on 2040-03-11 and back on 2040-11-04.
  const TimeZone york = TimeZone::Find("zone", "America/New_York");
  const host::LocalResolution skipped = york.Resolve({11, 3, 2040}, {2, 30, 0});
  EXPECT_EQ(skipped.kind, host::LocalKind::kSkipped);
  EXPECT_EQ(skipped.first.offset_seconds, -18000);
  EXPECT_EQ(skipped.second.offset_seconds, -14400);
  const host::LocalResolution repeated = york.Resolve({4, 11, 2040}, {1, 30, 0});
  EXPECT_EQ(repeated.kind, host::LocalKind::kRepeated);
  EXPECT_EQ(repeated.first.offset_seconds, -14400);
  EXPECT_EQ(repeated.second.offset_seconds, -18000);
  EXPECT_EQ(repeated.second.utc_seconds - repeated.first.utc_seconds, 3600);
}

}  // namespace
