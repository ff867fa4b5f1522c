// SPDX-License-Identifier: MIT
// Historical UTC offsets of IANA time zones, from the system's tz database (/usr/share/zoneinfo,
// kept current by the system's tzdata package), through the time-zone library in the program's
// time-zone module (zone_module.h), loaded at the first zone looked up. A zone's file is read
// at its first use; after the file's last listed transition its closing rule goes on.
//
// Instants are seconds of universal time since 1970-01-01 00:00 UT (negative before). Civil
// dates are those of the host: Julian calendar up to 1582-10-04, Gregorian from 1582-10-15.
// Offsets are local time minus universal time in seconds, east positive (UTC+05:45 is 20700);
// before a zone kept standard time the database gives the local mean time of its main city
// ("LMT", e.g. -00:36:45 in Lisbon), which is why offsets are kept in seconds.
#ifndef HOST_ZONES_TIME_ZONE_H
#define HOST_ZONES_TIME_ZONE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/model/birth_data.h"

namespace host {

struct ZoneHandle;  // a zone of the time-zone module (zone_module.h)

// One reading of a clock time in a zone.
struct ZoneReading {
  int64_t utc_seconds = 0;  // the instant, seconds since 1970-01-01 00:00 UT
  int offset_seconds = 0;   // local minus universal time, east positive
  // Clocks set ahead of the time kept on either side: summer time. The database's own flag,
  // except where it marks the winter of a zone as its daylight time (Dublin since 1971, whose
  // summer time is its legal standard time): a period is read against the flag when both
  // neighbouring periods carry the other flag and lie the other way in offset.
  bool daylight = false;
  std::string abbreviation;  // as the database names the period ("CEST", "LMT", "+0545")
};

enum class LocalKind {
  kUnique,    // the clock time happened once
  kSkipped,   // it did not happen: the clocks went forward over it
  kRepeated,  // it happened twice: the clocks went back over it
};

struct LocalResolution {
  LocalKind kind = LocalKind::kUnique;
  // kUnique: the reading (also in `second`). kSkipped: `first` with the offset in force before
  // the clocks went forward, `second` with the one after. kRepeated: `first` the earlier
  // instant (the offset before the clocks went back), `second` the later.
  ZoneReading first, second;
};

// A local clock: date, time of day and the reading it belongs to.
struct LocalClock {
  CivilDate date;
  ClockTime time;
  ZoneReading reading;
};

class TimeZone {
public:
  // The zone named `name` ("Europe/Lisbon", also the database's old names such as
  // "US/Eastern"). InputError naming `field` and the value when the database has no such zone;
  // MachineError when the system's tz database cannot be read or the time-zone module cannot
  // be loaded.
  static TimeZone Find(const std::string& field, const std::string& name);

  const std::string& name() const { return name_; }

  // The readings of a local date and time (a date of the host's calendar; seconds 0 to 59).
  LocalResolution Resolve(const CivilDate& date, const ClockTime& time) const;

  // The local clock at a universal instant.
  LocalClock ToLocal(int64_t utc_seconds) const;

private:
  TimeZone(std::string name, const ZoneHandle* zone) : name_(std::move(name)), zone_(zone) {}
  ZoneReading Reading(int64_t utc_seconds) const;

  std::string name_;
  const ZoneHandle* zone_;
};

// The reading a person meant by a local time: the only one; for a skipped or repeated time the
// one whose `daylight` flag is `daylight`. A unique time is taken as it is whatever `daylight`
// says. InputError naming `field` and `value`, the zone and both readings (universal time,
// offset, abbreviation) when the time is skipped or repeated and `daylight` is not given, or
// when both readings carry the same flag (a change of standard time, not of daylight time).
// The refusal tells how to choose: by the flag `dst_flag` ("--dst yes" or "--dst no"), or,
// where the input has no such flag (`dst_flag` empty), by the offset in `zone_field`.
ZoneReading ChooseReading(const std::string& field, const std::string& value,
                          const TimeZone& zone, const LocalResolution& resolution,
                          std::optional<bool> daylight, std::string_view dst_flag = "--dst",
                          std::string_view zone_field = "--zone");

// Universal time of an instant as a date of the host's calendar and a clock time.
LocalClock UniversalClock(int64_t utc_seconds);

// An offset as a person reads it: "UTC+05:45", "UTC-00:36:45" (seconds only when not whole
// minutes).
std::string ShowOffset(int offset_seconds);

// Version of the system's tz database ("2025b"); "unknown" when it does not say.
std::string TzDatabaseVersion();

}  // namespace host

#endif
