// A new person from the birth flags, completed by the atlas and the tz database: the place's
// coordinates and the offset of its zone in force at the birth, as a person would have typed
// them.
#ifndef HOST_PLACED_PERSON_H
#define HOST_PLACED_PERSON_H

#include <optional>
#include <string>
#include <vector>

#include "chart_record.h"
#include "forecast_common.h"
#include "options.h"
#include "place_birth.h"

namespace host {

// Where a birth's coordinates and offset came from, for the chart's header and its JSON.
struct BirthSource {
  std::optional<PlacedBirth> placed;  // the atlas gave the place (--place)
  bool lon_typed = false, lat_typed = false;  // --lon / --lat won over the atlas
  std::string zone_name;              // IANA zone whose reading gave the offset; empty: typed
  ZoneReading reading;                // that reading (when zone_name is set)
  std::optional<NearestPlace> nearest;  // the zone is that of the place nearest the coordinates
};

// A person who is born at a named place or under a named zone, from the chart's birth flags:
//   --date, --time   required;
//   --lon, --lat     degrees (see ParseLongitude); each one given wins over the atlas;
//   --place NAME     looked up in the atlas (see Atlas::Find) when --lon or --lat is missing,
//                    or when --zone is missing (--country, when given, narrows the names as
//                    ", COUNTRY" would); the record then holds the atlas's name (plain letters
//                    where code page 1252 has no room for them) and country code;
//                    with --lon and --lat and --zone all given it is only the record's text;
//   --zone           an offset (see ParseZone) or an IANA zone name ("Europe/Lisbon"); when
//                    missing, the zone of the place, else of the atlas place nearest to
//                    --lon/--lat when it lies within kFarthestZonePlaceKm;
//   --dst yes|no     which reading of a skipped or repeated local time was meant.
// The offset of a zone is the one in force at the local time, rounded to the whole minute the
// record holds. InputError naming the field and the value for a missing or bad flag, an
// unknown place, a local time that did not happen or happened twice (see ChooseReading), or
// coordinates with no atlas place within kFarthestZonePlaceKm and no --zone.
struct PlacedPerson {
  Person person;
  BirthSource source;
};
PlacedPerson PersonFromFlags(const BirthFlags& flags, const std::string& key);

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

// The place, coordinates and zone that the flags type (--place, --country, --lon, --lat, --zone,
// --dst), with `time_text` the local time for the messages. InputError naming the flag for a
// value that is not valid.
PlaceRequest PlaceRequestFromFlags(const BirthFlags& flags, const std::string& time_text);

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
