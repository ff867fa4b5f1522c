// SPDX-License-Identifier: MIT
// A new person from the birth flags of a command, completed by the atlas and the tz database.
#ifndef HOST_CLI_PERSON_FROM_FLAGS_H
#define HOST_CLI_PERSON_FROM_FLAGS_H

#include <string>

#include "cli/options.h"
#include "engine/places/placed_person.h"

namespace host {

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
PlacedPerson PersonFromFlags(const BirthFlags& flags, const std::string& key);

// The place, coordinates and zone that the flags type (--place, --country, --lon, --lat, --zone,
// --dst), with `time_text` the local time for the messages. InputError naming the flag for a
// value that is not valid.
PlaceRequest PlaceRequestFromFlags(const BirthFlags& flags, const std::string& time_text);

}  // namespace host

#endif
