// SPDX-License-Identifier: MIT
// The seam between the program and its time-zone module (liborbexa-zones.so, absl's time zones
// inside), loaded at the first zone named by a command: a chart given with an offset
// (--zone -3) never loads it nor reads the tz database.
//
// The program and the module each carry a C++ runtime of their own (or, in a distribution's
// build, the module the system's), so only plain C data crosses the seam and nothing is thrown
// through it: every call reports its failure by its result.
#ifndef HOST_ZONES_ZONE_MODULE_H
#define HOST_ZONES_ZONE_MODULE_H

#include <cstddef>
#include <cstdint>

namespace host {

// One period of a zone's clock: from `begin` (inclusive) to `end` (exclusive), seconds of
// universal time since 1970-01-01 00:00 UT; the database's first and last periods reach to its
// own limits of time.
struct ZonePeriod {
  int64_t begin = 0, end = 0;
  int32_t offset_seconds = 0;  // local minus universal time, east positive
  // Nonzero in summer time (1: the library tells no amount), 0 in standard time.
  int32_t save_minutes = 0;
  // As the database names the period ("CEST", "LMT", "+0545"), NUL-terminated. The tz
  // database's abbreviations have 3 to 6 characters; a longer one is cut at 31 bytes.
  char abbreviation[32] = {};
};

// How a local clock time falls in a zone (the database's own classification).
enum ZoneLocalKind : int32_t {
  kZoneLocalUnique = 0,     // one period: `first`
  kZoneLocalSkipped = 1,    // none: `first` before the clocks went forward, `second` after
  kZoneLocalRepeated = 2,   // two: `first` the earlier, `second` the later
  kZoneLocalFailed = -1,    // the database could not answer
};

// An opaque zone of the database; valid until the program ends.
struct ZoneHandle;

struct ZoneFunctions {
  // Checks that the system's tz database can be read (its folder: /usr/share/zoneinfo, or the
  // environment's TZDIR); no zone is read until located. Returns 1, or 0 with
  // the reason in `error` (NUL-terminated, cut to `error_size` bytes).
  int (*open_database)(char* error, size_t error_size);
  // The zone named `name` (`length` bytes, UTF-8; also the database's old names); null when
  // the database has none such. The database must be open.
  const ZoneHandle* (*locate)(const char* name, size_t length);
  // The period in force at the universal instant `utc_seconds`. Returns 1, or 0 when the
  // database could not answer.
  int (*period_at)(const ZoneHandle* zone, int64_t utc_seconds, ZonePeriod* period);
  // The periods of the local clock time `local_seconds` (seconds since 1970-01-01 00:00 of
  // local time); a ZoneLocalKind.
  int32_t (*local_periods)(const ZoneHandle* zone, int64_t local_seconds, ZonePeriod* first,
                           ZonePeriod* second);
};

// The module's file name, found through the program's library path, and its entry point
// (extern "C", no arguments, returning `const ZoneFunctions*`).
inline constexpr char kZoneModuleFile[] = "liborbexa-zones.so";
inline constexpr char kZoneModuleSymbol[] = "orbexa_zone_functions";
using ZoneModuleEntry = const ZoneFunctions* (*)();

}  // namespace host

#endif
