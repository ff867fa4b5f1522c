// SPDX-License-Identifier: MIT
// The client form's fields and their check; see client_fields.h.
#include "web/client_fields.h"

#include <utility>

#include "engine/model/birth_data.h"
#include "engine/text/errors.h"
#include "engine/places/placed_person.h"
#include "engine/text/text_codec.h"

namespace host::web {
namespace {

// The names the messages of the place, coordinates and zone use, as the form labels them.
const PlaceFieldNames kPlaceNames{"place", "longitude", "latitude", "zone", "time", "dst"};

// The form field a message of SettlePlace is about: it begins with the name it uses.
std::string FieldOfMessage(const std::string& message) {
  static const std::pair<const char*, const char*> kFields[] = {
      {"place:", "place"}, {"longitude:", "lon"}, {"latitude:", "lat"},
      {"zone:", "zone"},   {"time:", "time"},     {"dst:", "dst"}};
  for (const auto& [prefix, field] : kFields)
    if (message.rfind(prefix, 0) == 0) return field;
  return "place";
}

struct Settled {
  Person person;
  BirthSource source;
};

}  // namespace

const std::vector<FieldInfo>& ClientFieldList() {
  static const std::vector<FieldInfo> kFields = {
      {"key", "Key", &ClientFields::key, "one word, at most 16 characters"},
      {"name", "Name", &ClientFields::name, "at most 40 characters"},
      {"date", "Birth date", &ClientFields::date, "YYYY-MM-DD"},
      {"time", "Local time", &ClientFields::time, "HH:MM or HH:MM:SS"},
      {"place", "Place", &ClientFields::place,
       "a place of the atlas (suggested as you type), or any text with the coordinates and zone"},
      {"country", "Country", &ClientFields::country, "two letters; narrows the place"},
      {"zone", "Zone", &ClientFields::zone,
       "empty: the place's zone; or an IANA name (Europe/Lisbon), or hours from UTC, east "
       "positive: -3, +5:30, 03w00"},
      {"lon", "Longitude", &ClientFields::lon,
       "empty: the place's; or degrees, east positive: -46.633, 46W38, 046w38"},
      {"lat", "Latitude", &ClientFields::lat,
       "empty: the place's; or degrees, north positive: -23.55, 23s33"},
      {"source", "Source", &ClientFields::source, "where the data come from, at most 20 characters"},
      {"notes", "Notes", &ClientFields::notes, "at most 105 characters"},
  };
  return kFields;
}

ClientCheck CheckClient(const ClientFields& f, std::optional<Atlas>* atlas) {
  ClientCheck c;
  FieldErrors& errors = c.errors;
  auto check = [&errors](const char* field, const auto& fn) {
    try {
      fn();
      return true;
    } catch (const InputError& e) {
      errors[field] = e.what();
      return false;
    }
  };
  // A text through the record's own conversion alone, so that a refusal is the field's.
  auto check_text = [&check](const char* field, std::string Person::*member, const std::string& text) {
    check(field, [&] {
      Person one;
      one.*member = text;
      ToBlock(one);
    });
  };
  Person& p = c.person;
  check("key", [&] { ToTableKey("key", f.key); });
  p.key = f.key;
  p.name = f.name;
  p.place = f.place;
  p.country = f.country;
  p.source = f.source;
  p.notes = f.notes;
  check_text("name", &Person::name, f.name);
  check_text("source", &Person::source, f.source);
  check_text("notes", &Person::notes, f.notes);

  bool settle = check("date", [&] { p.date = ParseDate("date", f.date); });
  settle &= check("time", [&] { p.time = ParseTime("time", f.time); });
  PlaceRequest r;
  settle &= check("dst", [&] {
    r.daylight = ParseDaylight("dst", f.dst.empty() ? std::nullopt : std::optional<std::string>(f.dst));
  });
  if (!f.lon.empty()) settle &= check("lon", [&] { r.lon = ParseLongitude("longitude", f.lon); });
  if (!f.lat.empty()) settle &= check("lat", [&] { r.lat = ParseLatitude("latitude", f.lat); });
  if (!f.zone.empty()) settle &= check("zone", [&] { r.zone = ReadZone("zone", f.zone); });
  if (!f.place.empty()) r.place = f.place;
  if (!f.country.empty()) r.country = f.country;
  r.time_text = f.time;
  if (!settle) return c;

  auto settled = [&](std::optional<bool> daylight) {
    PlaceRequest q = r;
    q.daylight = daylight;
    Settled s{p, {}};
    s.source = SettlePlace(q, kPlaceNames, atlas, &s.person);
    return s;
  };
  std::optional<Settled> done;
  try {
    done = settled(r.daylight);
  } catch (const InputError& e) {
    // A local time that the zone skipped or repeated is the one refusal that an answer to the
    // daylight-time question takes away: then both answers settle it.
    std::optional<Settled> yes, no;
    if (!r.daylight) {
      try {
        yes = settled(true);
        no = settled(false);
      } catch (const InputError&) {
        yes.reset();
      }
    }
    if (yes && no) {
      DaylightQuestion q;
      q.zone = yes->source.zone_name;
      q.skipped = TimeZone::Find("zone", q.zone).Resolve(p.date, p.time).kind == LocalKind::kSkipped;
      q.yes = yes->source.reading;
      q.no = no->source.reading;
      c.question = q;
      errors["dst"] = e.what();
    } else {
      errors[FieldOfMessage(e.what())] = e.what();
    }
    return c;
  }
  p = done->person;
  c.lines = SourceLines(done->source);
  if (done->source.zone_name.empty()) c.lines.push_back("Zone: " + ShowZone(p.zone) + " as typed");
  check_text("place", &Person::place, p.place);
  check_text("country", &Person::country, p.country);
  return c;
}

}  // namespace host::web
