// SPDX-License-Identifier: MIT
// The zones as the program reads them give what the date/tz library's list of the whole
// database gives: the same names (every file of the database folder, and names that try to
// leave it), and the same offsets, abbreviations and readings of local times on a table of
// zones and instants: the measure of any other way of reading them (one zone's file alone).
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
    // Every 997,013 seconds (11.5 days, against every weekday and hour) from 1800 to 2100.
    for (int64_t t = -5364662400; t < 4102444800; t += 997013) {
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
  EXPECT_GT(compared, 15000);
}

}  // namespace
