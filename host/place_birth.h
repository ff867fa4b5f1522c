// A birth given by the name of its place and its local clock time, turned into what the chart
// record holds: the place's coordinates and the UTC offset in force there at that time, as a
// person would have typed them (whole arc minutes, whole minutes of offset).
#ifndef HOST_PLACE_BIRTH_H
#define HOST_PLACE_BIRTH_H

#include <optional>
#include <string>
#include <vector>

#include "atlas/atlas.h"
#include "birth_data.h"
#include "zones/time_zone.h"

namespace host {

struct PlacedBirth {
  Place place;                // the place taken: the first the atlas lists for the name
  // The next ones of the same whole name (at most kOtherPlacesShown), or when the name was
  // only the beginning of names, the next ones that begin so.
  std::vector<Place> others;
  size_t others_total = 0;    // how many such others there are in all
  ZoneReading reading;        // the offset in force at the place at the time, and its flag
  int zone_minutes = 0;       // that offset in whole minutes east, rounded
  int longitude_minutes = 0;  // the place's longitude in arc minutes, east positive, rounded
  int latitude_minutes = 0;   // its latitude in arc minutes, north positive, rounded
};

inline constexpr size_t kOtherPlacesShown = 5;

// The place `query` names (see Atlas::Find; `place_field` names the flag for its errors) and the
// reading of the local `date` and `time` in its zone. A skipped or repeated time is refused by
// ChooseReading with `time_field` and `time_text` unless `daylight` tells its readings apart.
// Offsets of a local mean time (in seconds) are rounded to the minute the record can hold, which
// moves universal time by at most 30 seconds. MachineError when the system's tz database does not
// know the place's zone (a tzdata older than the atlas).
PlacedBirth PlaceBirth(const Atlas& atlas, const std::string& place_field,
                       const std::string& query, const CivilDate& date, const ClockTime& time,
                       const std::string& time_field, const std::string& time_text,
                       std::optional<bool> daylight);

// Degrees to whole arc minutes, rounded half away from zero (38.71667 -> 2323).
int ArcMinutes(double degrees);

// "Springfield, Illinois (IL), US (United States)"
std::string PlaceLabel(const Place& p);

// "Lisbon, Lisbon (14), PT (Portugal), 38°43'N 9°08'W, Europe/Lisbon UTC+01:00 (WEST, daylight
// time), tz database 2025b"
std::string PlaceLine(const PlacedBirth& b);

// "Other places of the name: Lisbon, ME, US; Lisbon, CT, US; ... (and 3 more: orbexa place
// NAME)"; empty when the place was the only one.
std::string OtherPlacesLine(const PlacedBirth& b);

}  // namespace host

#endif
