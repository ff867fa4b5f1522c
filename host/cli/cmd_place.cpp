// SPDX-License-Identifier: MIT
// orbexa place: places of the atlas by name (most populous first), or the place nearest to
// coordinates, with region, country, coordinates and time zone.
#include <algorithm>
#include <memory>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/atlas/atlas.h"
#include "engine/model/birth_data.h"
#include "engine/places/place_birth.h"
#include "cli/chart_output.h"
#include "cli/commands.h"
#include "engine/text/errors.h"
#include "engine/reports/json_report.h"

namespace host {
namespace {

struct PlaceCommand {
  std::string name;
  std::optional<std::string> lon, lat;
  size_t limit = 10;
  bool json = false;
};

constexpr size_t kMostPlaces = 1000;

// Characters of a UTF-8 text (its continuation bytes not counted), for the columns.
size_t Width(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// One line per place, the label and zone columns as wide as their widest entry.
std::string Lines(const std::vector<Place>& places) {
  size_t label_width = 0, zone_width = 0;
  for (const Place& p : places) {
    label_width = std::max(label_width, Width(PlaceLabel(p)));
    zone_width = std::max(zone_width, p.zone.size());
  }
  std::string out;
  for (const Place& p : places) {
    std::string label = PlaceLabel(p);
    out += fmt::format("{}{}  {:>8} {:>9}  {:<{}}  {:>10}\n", label,
                       std::string(label_width - Width(label), ' '),
                       ShowLatitude(ArcMinutes(p.latitude)),
                       ShowLongitude(ArcMinutes(p.longitude)), p.zone, zone_width, p.population);
  }
  return out;
}

void Run(const PlaceCommand& c) {
  const bool near = c.lon || c.lat;
  if (near && !c.name.empty())
    throw InputError("place: give a NAME or the coordinates (--lat and --lon), not both");
  if (!near && c.name.empty()) throw InputError("place: give a NAME, or --lat and --lon");
  if (near && !(c.lon && c.lat))
    throw InputError(fmt::format("{}: missing (the nearest place needs --lat and --lon)",
                                 c.lat ? "--lon" : "--lat"));
  if (c.limit < 1 || c.limit > kMostPlaces)
    throw InputError(fmt::format("--limit: '{}' is not a count from 1 to {}", c.limit, kMostPlaces));
  Atlas atlas(Atlas::DefaultPath());
  if (near) {
    int lat = ParseLatitude("--lat", *c.lat), lon = ParseLongitude("--lon", *c.lon);
    NearestPlace n = atlas.Nearest(lat / 60.0, lon / 60.0);
    if (c.json) {
      nlohmann::json o = {{"latitude", lat / 60.0}, {"longitude", lon / 60.0},
                          {"nearest", PlaceJson(n.place)}, {"distance_km", n.distance_km},
                          {"atlas", atlas.Sources()}};
      o["nearest"].erase("exact");
      PrintExact(JsonDocument(o));
      return;
    }
    Print(fmt::format("Nearest place to {} {}, {:.0f} km away:\n{}", ShowLatitude(lat),
                      ShowLongitude(lon), n.distance_km, Lines({n.place})));
    return;
  }
  PlaceMatches m = atlas.Find("name", c.name, c.limit);
  if (c.json) {
    nlohmann::json places = nlohmann::json::array();
    for (const Place& p : m.places) places.push_back(PlaceJson(p));
    PrintExact(JsonDocument(nlohmann::json{{"query", c.name}, {"total", m.total},
                                           {"places", places}, {"atlas", atlas.Sources()}}));
    return;
  }
  std::string out = Lines(m.places);
  if (m.total > m.places.size())
    out += fmt::format("({} of {} shown, most populous first; --limit N shows more)\n",
                       m.places.size(), m.total);
  Print(out);
}

}  // namespace

void AddPlaceCommand(CLI::App& app) {
  auto c = std::make_shared<PlaceCommand>();
  CLI::App* cmd = app.add_subcommand(
      "place",
      "Places of the atlas by name, most populous first (orbexa place \"Springfield, US\"), or "
      "the place nearest to --lat and --lon");
  cmd->footer(
      "NAME folds case and accents (Sao Paulo finds São Paulo) and may be the beginning of a "
      "name; after a comma, a country code or name (Lisbon, PT) or a region code or name "
      "(Springfield, IL). Each place has the one name GeoNames gives it (Lisbon, Munich, but "
      "Köln). Each line gives the place, its region and country, latitude, longitude, IANA time "
      "zone and population.\n" +
      std::string(kPlaceDataCredit));
  cmd->add_option("NAME", c->name, "Name of the place, with an optional \", COUNTRY\" or \", REGION\"");
  cmd->add_option("--lat", c->lat, "Latitude of the point (-23.55, 23°33'S, 23s33)");
  cmd->add_option("--lon", c->lon, "Longitude of the point (-46.633, 46°38'W, 046w38)");
  cmd->add_option("--limit", c->limit, "At most this many places (default 10)");
  cmd->add_flag("--json", c->json, "Print JSON");
  cmd->callback([c] { Run(*c); });
}

}  // namespace host
