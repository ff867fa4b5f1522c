// SPDX-License-Identifier: MIT
// A chart, or a list of people, as JSON.
#ifndef HOST_JSON_REPORT_H
#define HOST_JSON_REPORT_H

#include <string>

#include <nlohmann/json.hpp>

#include "engine/model/chart_record.h"
#include "engine/chart/chart_view.h"
#include "engine/places/placed_person.h"

namespace host {

nlohmann::json PersonJson(const Person& p);
// A person as `table list --json`, `find` and `export --json` give one: PersonJson and whether
// the record is marked deleted ("deleted").
nlohmann::json ListedJson(const Person& p, bool deleted);
// The moment of a return on its zone's clock: date, time, zone (the table's form).
nlohmann::json MomentJson(const ReturnMoment& m);
// A place of the atlas: name, region, region_code, country, country_code, latitude and
// longitude (degrees, north and east positive), zone, population, exact.
nlohmann::json PlaceJson(const Place& p);
// Where a birth's coordinates and zone came from (docs/json.md, "birth_source"): the place
// taken and the others of its name, the zone and its reading, the tz database's version.
nlohmann::json BirthSourceJson(const BirthSource& s);
// The version of the documents' layout (docs/schema/orbexa.schema.json): raised when a field
// changes its meaning or goes away; a new field does not raise it.
inline constexpr int kJsonSchemaVersion = 1;
// A document as a command prints it: `schema_version` in the object (in each object of an
// array), indented by two blanks, ended by a newline.
std::string JsonDocument(nlohmann::json document);
// The same stamp alone, for a document written a piece at a time (an array streamed element by
// element): `schema_version` put in `document` when it is an object, in each object of it when
// it is an array.
void StampSchemaVersion(nlohmann::json* document);

// The chart with every value as the chart record holds it (degrees, the day number, ...).
nlohmann::json ChartJson(const ChartView& view);
// What chart `c` was cast with, as a chart's "settings" holds it: zodiac, houses, node,
// ephemeris, and the ayanamsa of a sidereal chart.
nlohmann::json ChartSettingsJson(const Chart& c);

}  // namespace host

#endif
