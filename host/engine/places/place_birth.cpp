// SPDX-License-Identifier: MIT
// A birth at a named place; see place_birth.h.
#include "engine/places/place_birth.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/text/errors.h"

namespace host {

int RecordZoneMinutes(int offset_seconds) {
  return static_cast<int>(std::lround(offset_seconds / 60.0));
}

PlacedBirth FindBirthPlace(const Atlas& atlas, const std::string& place_field,
                           const std::string& query) {
  PlaceMatches m = atlas.Find(place_field, query, 1 + kOtherPlacesShown);
  PlacedBirth b;
  b.place = m.places.front();
  // Others of the same whole name, or, when only beginnings matched, the other beginnings.
  for (size_t i = 1; i < m.places.size(); ++i)
    if (m.places[i].exact == b.place.exact) b.others.push_back(m.places[i]);
  b.others_total = (b.place.exact ? m.whole : m.total) - 1;
  b.longitude_minutes = ArcMinutes(b.place.longitude);
  b.latitude_minutes = ArcMinutes(b.place.latitude);
  return b;
}

TimeZone ZoneOfPlace(const Place& place) {
  try {
    return TimeZone::Find("zone", place.zone);
  } catch (const InputError&) {
    // The atlas is newer than the system's tz database: the machine's to mend, not the user's.
    throw MachineError(fmt::format("the atlas gives {} the zone {}, which the system's tz "
                                   "database ({}) does not know; update the tzdata package",
                                   place.name, place.zone, TzDatabaseVersion()));
  }
}

PlacedBirth PlaceBirth(const Atlas& atlas, const std::string& place_field,
                       const std::string& query, const CivilDate& date, const ClockTime& time,
                       const std::string& time_field, const std::string& time_text,
                       std::optional<bool> daylight) {
  PlacedBirth b = FindBirthPlace(atlas, place_field, query);
  TimeZone zone = ZoneOfPlace(b.place);
  b.reading = ChooseReading(time_field, time_text, zone, zone.Resolve(date, time), daylight);
  b.zone_minutes = RecordZoneMinutes(b.reading.offset_seconds);
  return b;
}

std::string PlaceLabel(const Place& p) {
  std::string s = p.name;
  if (!p.region.empty() || !p.region_code.empty()) {
    s += ", " + (p.region.empty() ? p.region_code : p.region);
    if (!p.region.empty() && !p.region_code.empty() && p.region_code != p.region)
      s += " (" + p.region_code + ")";
  }
  s += ", " + p.country_code;
  if (!p.country.empty()) s += " (" + p.country + ")";
  return s;
}

std::string ZoneLine(const std::string& zone, const ZoneReading& r) {
  return fmt::format("{} {} ({}, {} time), tz database {}", zone, ShowOffset(r.offset_seconds),
                     r.abbreviation, r.daylight ? "daylight" : "standard", TzDatabaseVersion());
}

std::string PlaceLine(const PlacedBirth& b) {
  return fmt::format("{}, {} {}, {}", PlaceLabel(b.place), ShowLatitude(b.latitude_minutes),
                     ShowLongitude(b.longitude_minutes), ZoneLine(b.place.zone, b.reading));
}

std::string OtherPlacesLine(const PlacedBirth& b) {
  if (b.others.empty()) return "";
  std::string s = "Other places of the name: ";
  for (size_t i = 0; i < b.others.size(); ++i) {
    const Place& p = b.others[i];
    s += (i > 0 ? "; " : "") + p.name + ", " +
         (p.region_code.empty() ? "" : p.region_code + ", ") + p.country_code;
  }
  if (b.others_total > b.others.size())
    s += fmt::format(" (and {} more: orbexa place NAME)", b.others_total - b.others.size());
  return s;
}

}  // namespace host
