// SPDX-License-Identifier: MIT
// A new person from the birth flags, completed by the atlas and the tz database: the place's
// coordinates and the offset of its zone in force at the birth, as a person would have typed
// them.
#ifndef HOST_PLACED_PERSON_H
#define HOST_PLACED_PERSON_H

#include <optional>
#include <string>
#include <vector>

#include "engine/model/chart_record.h"
#include "engine/places/place_birth.h"

namespace host {

// Where a birth's coordinates and offset came from, for the chart's header and its JSON.
struct BirthSource {
  std::optional<PlacedBirth> placed;  // the atlas gave the place (--place)
  bool lon_typed = false, lat_typed = false;  // --lon / --lat won over the atlas
  std::string zone_name;              // IANA zone whose reading gave the offset; empty: typed
  ZoneReading reading;                // that reading (when zone_name is set)
  std::optional<NearestPlace> nearest;  // the zone is that of the place nearest the coordinates
};

// A person with the facts of where their coordinates and offset came from.
struct PlacedPerson {
  Person person;
  BirthSource source;
};

// An atlas name as the record can hold it: code page 1252, at most 40 characters. A name with
// letters the page lacks (Łódź) is kept in plain letters (Lodz), capitalised as typed words are.
std::string RecordPlaceName(const Atlas& atlas, const std::string& name);

// A --zone text: an offset (see ParseZone) or else a zone of the tz database. InputError
// naming `field` when it is neither.
struct TypedZone {
  std::optional<int> minutes;     // an offset, minutes east
  std::optional<TimeZone> zone;   // a named zone
};
TypedZone ReadZone(const std::string& field, const std::string& text);

// The names of the fields in the messages of SettlePlace: flags, or the columns of a CSV file.
struct PlaceFieldNames {
  std::string place = "--place", lon = "--lon", lat = "--lat", zone = "--zone", time = "--time";
  std::string dst = "--dst";  // empty: the input has no way to choose a reading but the zone
};

// What a person typed of a birth's place, coordinates and zone (each one missing when not given).
struct PlaceRequest {
  std::optional<std::string> place;    // a name for the atlas (see Atlas::Find)
  std::optional<std::string> country;  // narrows the names as ", COUNTRY" would
  std::optional<int> lon, lat;         // arc minutes, east and north positive
  TypedZone zone;                      // an offset or a named zone (see ReadZone)
  std::optional<bool> daylight;        // which reading of a skipped or repeated time was meant
  std::string time_text;               // the local time as typed, for the messages
};

// The rules of PersonFromFlags for the place, coordinates and zone of `p`, whose date and time
// are set: reads `request`, writes p->lon, p->lat, p->zone and, when the atlas gave the place,
// p->place (RecordPlaceName) and p->country (when no country was typed). `atlas` is loaded the
// first time it is needed and kept for the next call (callers settling many rows share one).
// InputError naming the field of `names`, as PersonFromFlags says.
BirthSource SettlePlace(const PlaceRequest& request, const PlaceFieldNames& names,
                        std::optional<Atlas>* atlas, Person* p);

// Lines for the chart's header: the place taken, the others of its name, the zone reading.
std::vector<std::string> SourceLines(const BirthSource& s);

// `yes` or `no` of --dst; InputError naming `field` for anything else.
std::optional<bool> ParseDaylight(const std::string& field, const std::optional<std::string>& text);

}  // namespace host

#endif
