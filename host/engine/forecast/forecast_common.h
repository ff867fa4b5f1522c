// SPDX-License-Identifier: MIT
// What the forecasting and relationship commands (transits, progress, synastry) share: the
// clock their instants are shown on, day numbers and seconds, the points of a chart that
// aspects are looked for between, and how an aspect between two charts is written.
#ifndef HOST_FORECAST_COMMON_H
#define HOST_FORECAST_COMMON_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/chart/aspects.h"
#include "engine/model/birth_data.h"
#include "engine/model/chart_record.h"
#include "engine/model/day_numbers.h"
#include "orbexa.h"
#include "engine/places/place_birth.h"
#include "engine/zones/time_zone.h"

namespace host {

// The clock on which instants are read and shown: an IANA zone (the offset in force at each
// instant) or a fixed offset.
class Clock {
public:
  static Clock Fixed(int minutes_east) { return Clock(std::nullopt, minutes_east); }
  static Clock Zone(TimeZone zone) { return Clock(std::move(zone), 0); }

  // The instant of a local date and time. InputError naming `field` and `text` for a time the
  // zone's clocks skipped or repeated (as ChooseReading says).
  int64_t Instant(const CivilDate& d, const ClockTime& t, const std::string& field,
                  const std::string& text) const;
  // The first instant of a local day, and the instant just after its last second: a period of
  // days runs from the one to the other. Never refused: where the clocks skip midnight the day
  // begins when they do, and where they repeat an hour the day holds both.
  int64_t DayStart(const CivilDate& d) const;
  int64_t DayEnd(const CivilDate& d) const;
  LocalClock Local(int64_t utc_seconds) const;
  // "Europe/Lisbon" or "UTC-03:00".
  std::string Name() const;
  bool IsZone() const { return zone_.has_value(); }

private:
  Clock(std::optional<TimeZone> zone, int fixed) : zone_(std::move(zone)), fixed_(fixed) {}
  std::optional<TimeZone> zone_;
  int fixed_;
};

// The clock of a person's birth place: the IANA zone of the atlas's nearest place to the
// birth coordinates (within kFarthestZonePlaceKm), else the birth record's fixed offset.
// MachineError when the atlas cannot be read.
Clock BirthPlaceClock(const Person& p);

// A local clock as written: "2025-03-04 14:07 UTC-03:00" (to the minute).
std::string ShowMinute(const LocalClock& c);
nlohmann::json LocalJson(const LocalClock& c);

// The points of a computed chart that aspects are looked for at: Sun .. Pluto and the north
// node with their daily motions, and with `angles` the ascendant and the midheaven (fixed).
std::vector<AspectPoint> ChartPoints(const RADIX& r, bool angles);

// One aspect between two charts, for text ("Mars square natal Sun, orb +0°12' applying") and
// JSON; `outer` and `inner` name the two charts ("transiting", "natal").
std::string ShowHit(const AspectHit& h, const std::string& inner);
nlohmann::json HitJson(const AspectHit& h, const char* outer, const char* inner);

}  // namespace host

#endif
