// SPDX-License-Identifier: MIT
// Historical UTC offsets from the system's tz database; see time_zone.h.
#include "engine/zones/time_zone.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <utility>

#include <date/date.h>
#include <date/julian.h>
#include <fmt/format.h>

#include "engine/text/errors.h"
#include "engine/modules/module_loader.h"
#include "engine/zones/zone_module.h"
#include "engine/model/calendar.h"

namespace host {
namespace {

using Seconds = std::chrono::seconds;

// Where the system keeps its tz database; the date/tz library reads the same folder.
constexpr const char* kZoneInfoDir = "/usr/share/zoneinfo";

// A date of the host's calendar, or a proleptic Gregorian date of the database, before the
// first Gregorian day: a Julian day.
bool BeforeGregorian(int year, int month, int day) {
  return CalendarOfDate(year, month, day) != CalendarOf::kGregorian;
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

bool DatabaseDst(const ZonePeriod& p) { return p.save_minutes != 0; }

// Periods before this or after that have no neighbour in the database.
int64_t SecondsOf(date::sys_days day) {
  return std::chrono::duration_cast<Seconds>(day.time_since_epoch()).count();
}
const int64_t kDawn = SecondsOf(date::sys_days(date::year(-9999) / 1 / 1));
const int64_t kDusk = SecondsOf(date::sys_days(date::year(9999) / 1 / 1));

// The time-zone module with its database read, loaded at the first call.
const ZoneFunctions& Zones() {
  static const ZoneFunctions* const functions = [] {
    auto entry = reinterpret_cast<ZoneModuleEntry>(
        ModuleEntry(kZoneModuleFile, kZoneModuleSymbol, "time zone"));
    const ZoneFunctions* f = entry();
    char error[512];
    if (!f->open_database(error, sizeof error))
      throw MachineError(fmt::format("the system's tz database ({}) cannot be read: {}",
                                     kZoneInfoDir, error));
    return f;
  }();
  return *functions;
}

ZonePeriod PeriodAt(const ZoneHandle* zone, int64_t utc_seconds) {
  ZonePeriod p;
  if (!Zones().period_at(zone, utc_seconds, &p))
    throw MachineError(fmt::format("the system's tz database ({}) gives no offset at {} s "
                                   "since 1970", kZoneInfoDir, utc_seconds));
  return p;
}

// See ZoneReading::daylight.
bool Daylight(const ZoneHandle* zone, const ZonePeriod& period) {
  const bool flag = DatabaseDst(period);
  int neighbours = 0;
  bool against = true;
  auto look = [&](const ZonePeriod& n) {
    ++neighbours;
    bool other_way = flag ? n.offset_seconds > period.offset_seconds
                          : n.offset_seconds < period.offset_seconds;
    if (DatabaseDst(n) == flag || !other_way) against = false;
  };
  if (period.begin > kDawn) look(PeriodAt(zone, period.begin - 1));
  if (period.end < kDusk) look(PeriodAt(zone, period.end));
  return neighbours > 0 && against ? !flag : flag;
}

std::string ShowReading(const ZoneReading& r) {
  LocalClock ut = UniversalClock(r.utc_seconds);
  return fmt::format("{} {} UT at {} ({}, {} time)", ShowDate(ut.date), ShowTime(ut.time),
                     ShowOffset(r.offset_seconds), r.abbreviation,
                     r.daylight ? "daylight" : "standard");
}

}  // namespace

TimeZone TimeZone::Find(const std::string& field, const std::string& name) {
  // A database that cannot be read is the machine's failure (Zones() throws), not the name's.
  const ZoneHandle* zone = Zones().locate(name.data(), name.size());
  if (zone == nullptr)
    throw InputError(fmt::format("{}: '{}' is not a time zone of the tz database (an IANA name "
                                 "such as Europe/Lisbon, or an offset such as +01:00)",
                                 field, name));
  return TimeZone(name, zone);
}

ZoneReading TimeZone::Reading(int64_t utc_seconds) const {
  const ZonePeriod p = PeriodAt(zone_, utc_seconds);
  return {utc_seconds, p.offset_seconds, Daylight(zone_, p), p.abbreviation};
}

LocalResolution TimeZone::Resolve(const CivilDate& date, const ClockTime& time) const {
  const int64_t local =
      SecondsOf(DaysOf(date)) + time.hours * 3600 + time.minutes * 60 + time.seconds;
  ZonePeriod first, second;
  const int32_t kind = Zones().local_periods(zone_, local, &first, &second);
  if (kind == kZoneLocalFailed)
    throw MachineError(fmt::format("the system's tz database ({}) gives no offset of {} at "
                                   "{} {}", kZoneInfoDir, name_, ShowDate(date), ShowTime(time)));
  auto reading = [&](const ZonePeriod& p) {
    return ZoneReading{local - p.offset_seconds, p.offset_seconds, Daylight(zone_, p),
                       p.abbreviation};
  };
  LocalResolution r;
  r.first = reading(first);
  switch (kind) {
    case kZoneLocalSkipped:
      r.kind = LocalKind::kSkipped;
      r.second = reading(second);
      break;
    case kZoneLocalRepeated:
      r.kind = LocalKind::kRepeated;
      r.second = reading(second);
      break;
    default:
      r.kind = LocalKind::kUnique;
      r.second = r.first;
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
  // Both readings may be daylight time (British double summer time, 1941 to 1945 and 1947:
  // the clocks went from one daylight offset to another), or both standard time (a zone that
  // changed its standard offset).
  const char* both = a.daylight ? "daylight time" : "standard time";
  std::string choice =
      dst_flag.empty()
          ? fmt::format("; give the offset meant in the {} column", zone_field)
      : !tells_apart ? fmt::format("; both are {}, so {} cannot choose: give the offset meant",
                                   both, dst_flag)
                     : fmt::format("; say which with {} {} or {} {}", dst_flag,
                                   a.daylight ? "yes" : "no", dst_flag, b.daylight ? "yes" : "no");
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
  // Read where the date/tz library reads it, without the time-zone module: a command that
  // names no zone (a place with a typed offset) does not load it.
  for (const char* file : {"/+VERSION", "/version"}) {
    std::ifstream in(std::string(kZoneInfoDir) + file);
    std::string version;
    if (in && in >> version) return version;
  }
  // Debian's zoneinfo carries no version file of its own, but its tzdata.zi opens with one.
  std::ifstream zi(std::string(kZoneInfoDir) + "/tzdata.zi");
  std::string line;
  const std::string mark = "# version ";
  if (std::getline(zi, line) && line.rfind(mark, 0) == 0) return line.substr(mark.size());
  return "unknown";
}

}  // namespace host
