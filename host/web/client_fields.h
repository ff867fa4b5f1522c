// SPDX-License-Identifier: MIT
// The client form: its fields as typed, and their check by the command line's own parsers, with
// the place, coordinates and zone settled as `orbexa table add --place` settles them (the atlas
// for a named place, the tz database for the offset in force at the birth, the daylight-time
// question for a local time that was skipped or repeated).
#ifndef HOST_WEB_CLIENT_FIELDS_H
#define HOST_WEB_CLIENT_FIELDS_H

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/atlas/atlas.h"
#include "engine/model/chart_record.h"
#include "engine/zones/time_zone.h"

namespace host::web {

// The fields of the client form as typed (UTF-8), named as the form names them. `dst` is the
// answer to the daylight-time question: "yes", "no" or empty (not asked, or not answered).
struct ClientFields {
  std::string key, name, date, time, zone, lon, lat, place, country, source, notes, dst;
};

// One text field of the form: its name in the form, its label, its text in `f`, and a hint of
// the forms it takes. (`dst` is not among them: it is asked only when needed.)
struct FieldInfo {
  const char* name;
  const char* label;
  std::string ClientFields::*value;
  const char* hint;
};
const std::vector<FieldInfo>& ClientFieldList();

// The message of each field that was refused, by field name ("dst" for the question).
using FieldErrors = std::map<std::string, std::string>;

// A local time that the birth place's zone skipped (the clocks went forward over it) or repeated
// (they went back over it), and the two readings it can have, told apart by daylight time.
struct DaylightQuestion {
  std::string zone;         // "Europe/Oslo"
  bool skipped = false;     // else repeated
  ZoneReading yes, no;      // the reading with daylight time in force, and the one without
};

// What the check of the form found.
struct ClientCheck {
  FieldErrors errors;  // empty when every field passed
  Person person;       // the person to save, when `errors` is empty
  // What the place, coordinates and zone were settled to ("Place taken: ...", "Zone:
  // Europe/Oslo UTC+01:00 (CET, standard time), tz database 2025b"); empty when the date, the
  // time or a place field was refused.
  std::vector<std::string> lines;
  // Set when the local time needs the daylight-time answer that `dst` does not give (the
  // message is then errors["dst"]).
  std::optional<DaylightQuestion> question;
};

// Checks `f`: every field by the parser the command line uses for it, each refusal under the
// field's name, the message as the command line words it (the names "key", "date", "time",
// "zone", "longitude", "latitude", "place", "country", "dst"). An empty zone, longitude or
// latitude is settled from the place (`place`, narrowed by `country`) through the atlas, whose
// name and country code the record then holds; an empty zone with typed coordinates takes the
// zone of the nearest atlas place within 100 km; a zone may be an offset or an IANA name, whose
// offset at the local date and time is stored. `atlas` is loaded when first needed and kept
// (see SettlePlace). MachineError when the atlas or the tz database cannot be read.
ClientCheck CheckClient(const ClientFields& f, std::optional<Atlas>* atlas);

}  // namespace host::web

#endif
