// Historical UTC offsets from the system's tz database; see time_zone.h.
#include "zones/time_zone.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <utility>

#include <date/julian.h>
#include <date/tz.h>
#include <fmt/format.h>

#include "errors.h"

namespace host {
namespace {

using Seconds = std::chrono::seconds;
using SysSeconds = date::sys_seconds;

// Where the system keeps its tz database; the date/tz library reads the same folder.
constexpr const char* kZoneInfoDir = "/usr/share/zoneinfo";

// The first day of the Gregorian calendar in the host's calendar (the day after 1582-10-04).
constexpr int kGregorianYear = 1582, kGregorianMonth = 10, kGregorianDay = 15;

bool BeforeGregorian(int year, int month, int day) {
  if (year != kGregorianYear) return year < kGregorianYear;
  if (month != kGregorianMonth) return month < kGregorianMonth;
  return day < kGregorianDay;
}

date::sys_days DaysOf(const CivilDate& d) {
  if (BeforeGregorian(d.year, d.month, d.day))
    return date::sys_days(julian::year_month_day(julian::year(d.year),
                                                 julian::month(static_cast<unsigned>(d.month)),
                                                 julian::day(static_cast<unsigned>(d.day))));
  return date::sys_days(date::year(d.year) / static_cast<unsigned>(d.month) /
                        static_cast<unsigned>(d.day));
}

CivilDate DateOf(date::sys_days days) {
  date::year_month_day g(days);
  if (BeforeGregorian(static_cast<int>(g.year()), static_cast<unsigned>(g.month()),
                      static_cast<unsigned>(g.day()))) {
    julian::year_month_day j(days);
    return {static_cast<int>(static_cast<unsigned>(j.day())),
            static_cast<int>(static_cast<unsigned>(j.month())), static_cast<int>(j.year())};
  }
  return {static_cast<int>(static_cast<unsigned>(g.day())),
          static_cast<int>(static_cast<unsigned>(g.month())), static_cast<int>(g.year())};
}

// Splits seconds since the epoch (of universal or of local time) into a date and a clock time.
void SplitSeconds(int64_t seconds, CivilDate* date, ClockTime* time) {
  date::sys_seconds t{Seconds(seconds)};
  date::sys_days day = date::floor<date::days>(t);
  int64_t in_day = (t - day).count();
  *date = DateOf(day);
  time->hours = static_cast<int>(in_day / 3600);
  time->minutes = static_cast<int>(in_day / 60 % 60);
  time->seconds = static_cast<int>(in_day % 60);
}

bool DatabaseDst(const date::sys_info& i) { return i.save != std::chrono::minutes(0); }

// Periods before this or after that have no neighbour in the database.
const SysSeconds kDawn = date::sys_days(date::year(-9999) / 1 / 1);
const SysSeconds kDusk = date::sys_days(date::year(9999) / 1 / 1);

// See ZoneReading::daylight.
bool Daylight(const date::time_zone* zone, const date::sys_info& info) {
  const bool flag = DatabaseDst(info);
  int neighbours = 0;
  bool against = true;
  auto look = [&](const date::sys_info& n) {
    ++neighbours;
    bool other_way = flag ? n.offset > info.offset : n.offset < info.offset;
    if (DatabaseDst(n) == flag || !other_way) against = false;
  };
  if (info.begin > kDawn) look(zone->get_info(info.begin - Seconds(1)));
  if (info.end < kDusk) look(zone->get_info(info.end));
  return neighbours > 0 && against ? !flag : flag;
}

const date::tzdb& Database() {
  try {
    return date::get_tzdb();
  } catch (const std::exception& e) {
    throw MachineError(fmt::format("the system's tz database ({}) cannot be read: {}",
                                   kZoneInfoDir, e.what()));
  }
}

std::string ShowReading(const ZoneReading& r) {
  LocalClock ut = UniversalClock(r.utc_seconds);
  return fmt::format("{} {} UT at {} ({}, {} time)", ShowDate(ut.date), ShowTime(ut.time),
                     ShowOffset(r.offset_seconds), r.abbreviation,
                     r.daylight ? "daylight" : "standard");
}

}  // namespace

TimeZone TimeZone::Find(const std::string& field, const std::string& name) {
  Database();  // a database that cannot be read is the machine's failure, not the name's
  const date::time_zone* zone = nullptr;
  try {
    zone = date::locate_zone(name);
  } catch (const std::exception&) {
    throw InputError(fmt::format("{}: '{}' is not a time zone of the tz database (an IANA name "
                                 "such as Europe/Lisbon, or an offset such as +01:00)",
                                 field, name));
  }
  return TimeZone(name, zone);
}

ZoneReading TimeZone::Reading(int64_t utc_seconds) const {
  date::sys_info info = zone_->get_info(SysSeconds(Seconds(utc_seconds)));
  return {utc_seconds, static_cast<int>(info.offset.count()), Daylight(zone_, info),
          info.abbrev};
}

LocalResolution TimeZone::Resolve(const CivilDate& date, const ClockTime& time) const {
  const int64_t local = std::chrono::duration_cast<Seconds>(DaysOf(date).time_since_epoch()).count() +
                        time.hours * 3600 + time.minutes * 60 + time.seconds;
  date::local_info li = zone_->get_info(date::local_seconds(Seconds(local)));
  auto reading = [&](const date::sys_info& info) {
    int64_t utc = local - info.offset.count();
    return ZoneReading{utc, static_cast<int>(info.offset.count()), Daylight(zone_, info),
                       info.abbrev};
  };
  LocalResolution r;
  r.first = reading(li.first);
  switch (li.result) {
    case date::local_info::unique:
      r.kind = LocalKind::kUnique;
      r.second = r.first;
      break;
    case date::local_info::nonexistent:
      r.kind = LocalKind::kSkipped;
      r.second = reading(li.second);
      break;
    case date::local_info::ambiguous:
      r.kind = LocalKind::kRepeated;
      r.second = reading(li.second);
      break;
  }
  return r;
}

LocalClock TimeZone::ToLocal(int64_t utc_seconds) const {
  LocalClock c;
  c.reading = Reading(utc_seconds);
  SplitSeconds(utc_seconds + c.reading.offset_seconds, &c.date, &c.time);
  return c;
}

LocalClock UniversalClock(int64_t utc_seconds) {
  LocalClock c;
  c.reading = {utc_seconds, 0, false, "UT"};
  SplitSeconds(utc_seconds, &c.date, &c.time);
  return c;
}

ZoneReading ChooseReading(const std::string& field, const std::string& value,
                          const TimeZone& zone, const LocalResolution& resolution,
                          std::optional<bool> daylight, std::string_view dst_flag,
                          std::string_view zone_field) {
  if (resolution.kind == LocalKind::kUnique) return resolution.first;
  const ZoneReading& a = resolution.first;
  const ZoneReading& b = resolution.second;
  const bool tells_apart = a.daylight != b.daylight;
  if (daylight && tells_apart) return a.daylight == *daylight ? a : b;
  const char* what = resolution.kind == LocalKind::kSkipped
                         ? "does not exist: the clocks went forward over it"
                         : "happened twice: the clocks went back over it";
  std::string choice =
      !tells_apart       ? "; both are standard time, so --dst cannot choose: give the offset meant"
      : dst_flag.empty() ? fmt::format("; give the offset meant in the {} column", zone_field)
                         : fmt::format("; say which with {} {} or {} {}", dst_flag,
                                       a.daylight ? "yes" : "no", dst_flag,
                                       b.daylight ? "yes" : "no");
  throw InputError(fmt::format("{}: '{}' in {} {}; it reads as {} or as {}{}", field, value,
                               zone.name(), what, ShowReading(a), ShowReading(b), choice));
}

std::string ShowOffset(int offset_seconds) {
  // The form of ShowZone, with the seconds of a local mean time after the minutes.
  if (offset_seconds % 60 == 0) return ShowZone(offset_seconds / 60);
  int a = offset_seconds < 0 ? -offset_seconds : offset_seconds;
  return fmt::format("UTC{}{:02d}:{:02d}:{:02d}", offset_seconds < 0 ? '-' : '+', a / 3600,
                     a / 60 % 60, a % 60);
}

std::string TzDatabaseVersion() {
  std::string version = Database().version;
  if (!version.empty() && version != "unknown") return version;
  // Debian's zoneinfo carries no version file of its own, but its tzdata.zi opens with one.
  std::ifstream zi(std::string(kZoneInfoDir) + "/tzdata.zi");
  std::string line;
  const std::string mark = "# version ";
  if (std::getline(zi, line) && line.rfind(mark, 0) == 0) return line.substr(mark.size());
  return "unknown";
}

}  // namespace host
