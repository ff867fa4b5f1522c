// SPDX-License-Identifier: MIT
// JSON output; see json_report.h.
#include "engine/reports/json_report.h"
#include "engine/chart/bodies.h"

#include <fmt/format.h>

#include "engine/model/birth_data.h"
#include "engine/chart/declinations.h"
#include "engine/chart/zodiac.h"

namespace host {
namespace {

nlohmann::json Position(double lon) {
  ZodiacPosition z = ToZodiac(lon);
  return {{"longitude", lon}, {"sign", SignName(z.sign)}, {"degree", z.degree},
          {"minute", z.minute}};
}

}  // namespace

void StampSchemaVersion(nlohmann::json* document) {
  if (document->is_object()) (*document)["schema_version"] = kJsonSchemaVersion;
  if (document->is_array())
    for (nlohmann::json& element : *document)
      if (element.is_object()) element["schema_version"] = kJsonSchemaVersion;
}

std::string JsonDocument(nlohmann::json document) {
  StampSchemaVersion(&document);
  return document.dump(2) + "\n";
}

nlohmann::json PersonJson(const Person& p) {
  nlohmann::json j = {{"key", p.key},
                      {"name", p.name},
                      {"place", p.place},
                      {"country", p.country},
                      {"date", ShowDate(p.date)},
                      {"time", ShowTime(p.time)},
                      {"zone", ZoneText(p.zone)},
                      {"utc_offset_minutes", p.zone},
                      {"longitude", LongitudeText(p.lon)},
                      {"latitude", LatitudeText(p.lat)},
                      {"longitude_degrees", p.lon / 60.0},
                      {"latitude_degrees", p.lat / 60.0},
                      {"source", p.source},
                      {"notes", p.notes}};
  if (p.unreadable.empty()) return j;
  // A field the record holds in no readable form: its text empty, its number null, and why.
  const std::pair<const char*, std::vector<const char*>> members[] = {
      {"birth date", {"date"}},
      {"birth time", {"time"}},
      {"zone", {"zone", "utc_offset_minutes"}},
      {"longitude", {"longitude", "longitude_degrees"}},
      {"latitude", {"latitude", "latitude_degrees"}}};
  nlohmann::json unreadable = nlohmann::json::array();
  for (const auto& [field, names] : members) {
    const UnreadableField* u = p.Unreadable(field);
    if (u == nullptr) continue;
    j[names[0]] = "";
    if (names.size() > 1) j[names[1]] = nullptr;
    unreadable.push_back({{"field", names[0]}, {"stored", u->stored}, {"problem", u->why}});
  }
  j["unreadable"] = unreadable;
  return j;
}

nlohmann::json ListedJson(const Person& p, bool deleted) {
  nlohmann::json o = PersonJson(p);
  o["deleted"] = deleted;
  return o;
}

nlohmann::json PlaceJson(const Place& p) {
  return {{"name", p.name},           {"region", p.region},
          {"region_code", p.region_code}, {"country", p.country},
          {"country_code", p.country_code}, {"latitude", p.latitude},
          {"longitude", p.longitude}, {"zone", p.zone},
          {"population", p.population}, {"exact", p.exact}};
}

nlohmann::json BirthSourceJson(const BirthSource& s) {
  nlohmann::json j = nlohmann::json::object();
  if (s.placed) {
    nlohmann::json others = nlohmann::json::array();
    for (const Place& p : s.placed->others) others.push_back(PlaceJson(p));
    j["place"] = PlaceJson(s.placed->place);
    j["others"] = others;
    j["others_total"] = s.placed->others_total;
    j["longitude_typed"] = s.lon_typed;
    j["latitude_typed"] = s.lat_typed;
  }
  if (s.nearest) {
    j["nearest"] = PlaceJson(s.nearest->place);
    j["nearest"].erase("exact");
    j["nearest_km"] = s.nearest->distance_km;
  }
  if (!s.zone_name.empty())
    j["zone"] = {{"name", s.zone_name},
                 {"offset_seconds", s.reading.offset_seconds},
                 {"offset", ShowOffset(s.reading.offset_seconds)},
                 {"abbreviation", s.reading.abbreviation},
                 {"daylight", s.reading.daylight}};
  if (!j.empty()) j["tz_database"] = TzDatabaseVersion();
  return j;
}

nlohmann::json MomentJson(const ReturnMoment& m) {
  return {{"date", ShowDate(m.date)}, {"time", ShowTime(m.time)}, {"zone", ZoneText(m.zone)}};
}

nlohmann::json ChartSettingsJson(const Chart& c) {
  nlohmann::json settings = {{"zodiac", c.defaults.sidereal ? "sidereal" : "tropical"},
                             {"houses", HouseSystemName(c.defaults.house_system)},
                             {"node", c.defaults.mean_node ? "mean" : "true"},
                             {"ephemeris", SkySourceKey(c.settings.ephemeris)}};
  if (c.defaults.sidereal) settings["ayanamsa"] = AyanamsaKey(c.settings.ayanamsa);
  return settings;
}

nlohmann::json ChartJson(const ChartView& v) {
  const Chart& c = *v.chart;
  const RADIX& r = c.radix;
  nlohmann::json j;
  j["kind"] = v.kind;
  j["title"] = v.title;
  if (v.person) j["person"] = PersonJson(*v.person);
  if (!v.members.empty()) j["members"] = v.members;
  if (v.moment) j["moment"] = MomentJson(*v.moment);
  if (v.harmonic != 1) j["harmonic"] = v.harmonic;
  j["settings"] = ChartSettingsJson(c);
  j["warnings"] = c.warnings;
  double jd = r.jd, ut = r.ut, zone = r.zone, geolat = r.geolat, geolon = r.geolon;
  double tcent = r.tcent, sid = r.sid_offset, obliq = r.obliq, ramc = r.ramc;
  int16_t state = r.chart_state;
  j["record"] = {{"chart_state", state},
                 {"jd", jd},
                 {"julian_day", jd + 2415020.0},
                 {"ut", ut},
                 {"zone", zone},
                 {"geolat", geolat},
                 {"geolon", geolon},
                 {"tcent", tcent},
                 {"sid_offset", sid},
                 {"obliq", obliq},
                 {"ramc", ramc}};
  j["angles"] = {{"ascendant", Position(r.asc)},
                 {"midheaven", Position(r.mc)},
                 {"vertex", Position(r.vertex)},
                 {"east_point", Position(r.eastpoint)}};
  for (auto& angle : j["angles"])
    angle["declination"] = EquatorialOf(r, angle["longitude"].get<double>(), 0).decl;
  j["obliquity_degrees"] = ObliquityDegrees(r);
  nlohmann::json cusps = nlohmann::json::array();
  for (int k = 1; k <= 12; ++k) {
    nlohmann::json p = Position(r.cusp[k]);
    p["house"] = k;
    cusps.push_back(p);
  }
  j["cusps"] = cusps;
  std::string note = HouseNote(c);
  j["house_note"] = note.empty() ? nlohmann::json(nullptr) : nlohmann::json(note);
  nlohmann::json bodies = nlohmann::json::array();
  for (const BodyView& b : v.bodies) {
    nlohmann::json o = Position(b.lon);
    o["body"] = BodyKey(b.index);
    o["index"] = b.index;
    o["name"] = BodyName(b.index);
    o["latitude"] = b.lat;
    o["speed"] = b.speed;
    o["retrograde"] = b.retro;
    o["house"] = b.house;
    o["right_ascension"] = b.ra;
    o["declination"] = b.decl;
    o["out_of_bounds"] = b.out_of_bounds;
    if (v.local_space) o["local_space"] = {{"azimuth", b.azimuth}, {"altitude", b.altitude}};
    if (v.prime_vertical)
      o["prime_vertical"] = {{"longitude", b.pv_lon}, {"latitude", b.pv_lat}};
    bodies.push_back(o);
  }
  j["bodies"] = bodies;
  if (c.settings.stars) {
    const std::vector<StarHit> hits = StarConjunctions(v);
    const std::vector<StarHit> parallels = StarParallels(v);
    nlohmann::json stars = nlohmann::json::array();
    for (const StarPlace& s : c.stars) {
      nlohmann::json conj = nlohmann::json::array(), par = nlohmann::json::array();
      for (const StarHit& h : hits)
        if (h.star == s.name) conj.push_back({{"body", BodyKey(h.body)}, {"orb", h.orb}});
      for (const StarHit& h : parallels)
        if (h.star == s.name)
          par.push_back({{"body", BodyKey(h.body)},
                         {"aspect", Aspect(h.kind).key},
                         {"orb", h.orb},
                         {"orb_allowed", h.allowed}});
      stars.push_back({{"name", s.name}, {"designation", s.designation + 1}, {"longitude", s.lon}, {"latitude", s.lat},
                       {"right_ascension", s.ra}, {"declination", s.decl},
                       {"conjunctions", conj}, {"parallels", par}});
    }
    j["stars"] = stars;
    j["star_orb"] = c.settings.star_orb;
  }
  nlohmann::json aspects = nlohmann::json::array();
  for (const AspectView& a : v.aspects) {
    aspects.push_back({{"a", BodyKey(a.a)},
                       {"b", BodyKey(a.b)},
                       {"aspect", a.name},
                       {"angle", a.angle},
                       {"orb", a.orb},
                       {"orb_allowed", a.allowed},
                       {"applying", a.applying}});
  }
  j["aspects"] = aspects;
  return j;
}

}  // namespace host
