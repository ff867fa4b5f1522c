// SPDX-License-Identifier: MIT
// A new person at a named place; see placed_person.h.
#include "engine/places/placed_person.h"

#include <fmt/format.h>

#include "engine/text/echo.h"
#include "engine/text/errors.h"
#include "engine/text/text_codec.h"

namespace host {

std::string RecordPlaceName(const Atlas& atlas, const std::string& name) {
  try {
    ToTableText("place", name, 40);
    return name;
  } catch (const InputError&) {
  }
  std::string plain = atlas.Fold("place", name);
  bool start = true;
  for (char& c : plain) {
    if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    start = c == ' ' || c == '-';
  }
  return plain.substr(0, 40);
}

TypedZone ReadZone(const std::string& field, const std::string& text) {
  TypedZone z;
  try {
    z.minutes = ParseZone(field, text);
    return z;
  } catch (const InputError&) {
    // Only a text that could be a zone's name is looked up; "+25" keeps the offset's message.
    if (text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") ==
        std::string::npos)
      throw;
    try {
      z.zone = TimeZone::Find(field, text);
    } catch (const InputError&) {
      throw InputError(fmt::format(
          "{}: '{}' is neither an offset from UTC (-3, +5:30, 03w00) nor a time zone of "
          "the tz database (an IANA name such as Europe/Lisbon)",
          field, Escaped(text)));
    }
  }
  return z;
}

std::optional<bool> ParseDaylight(const std::string& field, const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  if (*text == "yes") return true;
  if (*text == "no") return false;
  throw InputError(fmt::format("{}: '{}' is not yes or no (was daylight time in force?)", field,
                               Escaped(*text)));
}

BirthSource SettlePlace(const PlaceRequest& r, const PlaceFieldNames& names,
                        std::optional<Atlas>* atlas, Person* person) {
  Person& p = *person;
  BirthSource s;
  const std::optional<int>& lon = r.lon;
  const std::optional<int>& lat = r.lat;
  const TypedZone& typed = r.zone;
  const bool use_atlas = r.place && (!lon || !lat || (!typed.minutes && !typed.zone));
  if (use_atlas) {
    if (!*atlas) atlas->emplace(Atlas::DefaultPath());
    s.placed = FindBirthPlace(**atlas, names.place,
                              r.country ? *r.place + ", " + *r.country : *r.place);
    p.place = RecordPlaceName(**atlas, s.placed->place.name);
    if (!r.country) p.country = s.placed->place.country_code;
  }
  if (!lon && !s.placed)
    throw InputError(fmt::format("{0}: missing (give {0} and {1}, or {2})", names.lon, names.lat,
                                 names.place));
  if (!lat && !s.placed)
    throw InputError(fmt::format("{0}: missing (give {1} and {0}, or {2})", names.lat, names.lon,
                                 names.place));
  s.lon_typed = lon.has_value();
  s.lat_typed = lat.has_value();
  p.lon = lon ? *lon : s.placed->longitude_minutes;
  p.lat = lat ? *lat : s.placed->latitude_minutes;

  if (typed.minutes) {
    p.zone = *typed.minutes;
    return s;
  }
  std::optional<TimeZone> zone = typed.zone;
  if (!zone && s.placed) zone = ZoneOfPlace(s.placed->place);
  if (!zone) {
    if (!*atlas) atlas->emplace(Atlas::DefaultPath());
    NearestPlace n = (*atlas)->Nearest(p.lat / 60.0, p.lon / 60.0);
    if (n.distance_km > kFarthestZonePlaceKm)
      throw InputError(fmt::format(
          "{}: missing, and the nearest place of the atlas to {} {} is {}, {:.0f} km away: "
          "too far to tell the zone; give {} (an offset or an IANA name)",
          names.zone, ShowLatitude(p.lat), ShowLongitude(p.lon), PlaceLabel(n.place),
          n.distance_km, names.zone));
    s.nearest = n;
    zone = ZoneOfPlace(n.place);
  }
  s.zone_name = zone->name();
  s.reading = ChooseReading(names.time, r.time_text, *zone, zone->Resolve(p.date, p.time),
                            r.daylight, names.dst, names.zone);
  p.zone = RecordZoneMinutes(s.reading.offset_seconds);
  return s;
}

std::vector<std::string> SourceLines(const BirthSource& s) {
  std::vector<std::string> lines;
  if (s.placed) {
    const PlacedBirth& b = *s.placed;
    std::string line = fmt::format("Place taken: {}, {} {}", PlaceLabel(b.place),
                                   ShowLatitude(b.latitude_minutes),
                                   ShowLongitude(b.longitude_minutes));
    if (s.lon_typed || s.lat_typed)
      line += fmt::format(" (the chart's {} as typed)",
                          s.lon_typed && s.lat_typed ? "coordinates"
                          : s.lon_typed              ? "longitude"
                                                     : "latitude");
    lines.push_back(line);
    if (std::string others = OtherPlacesLine(b); !others.empty()) lines.push_back(others);
  }
  if (s.nearest)
    lines.push_back(fmt::format("Zone of the nearest place: {}, {:.0f} km away",
                                PlaceLabel(s.nearest->place), s.nearest->distance_km));
  if (!s.zone_name.empty()) lines.push_back("Zone: " + ZoneLine(s.zone_name, s.reading));
  return lines;
}

}  // namespace host
