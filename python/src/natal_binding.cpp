// SPDX-License-Identifier: MIT
// Places of the atlas and natal charts from birth data, as `orbexa place` and `orbexa chart`
// make them.
#include <optional>
#include <string>

#include <fmt/format.h>
#include <pybind11/stl.h>

#include "engine/atlas/atlas.h"
#include "engine/places/placed_person.h"
#include "engine/chart/natal_view.h"
#include "engine/reports/json_report.h"
#include "engine/text/errors.h"
#include "engine/wheel/svg_wheel.h"
#include "engine/wheel/wheel_render.h"
#include "python/src/bindings.h"
#include "python/src/cast_result.h"
#include "python/src/native_atlas.h"

namespace py = pybind11;

namespace orbexa_python {

host::Atlas& SharedAtlas() {
  // Opened at the first look-up and kept: opening maps the file. Every caller holds the GIL.
  static std::optional<host::Atlas> atlas;
  if (!atlas) atlas.emplace(host::Atlas::DefaultPath());
  return *atlas;
}

namespace {

std::optional<std::string> Text(const py::dict& d, const char* key) {
  if (!d.contains(key) || d[key].is_none()) return std::nullopt;
  return py::cast<std::string>(d[key]);
}

// The person of birth keywords, as the command line's birth flags make one: date and time
// required; place looked up when the coordinates or the zone are missing; the zone an offset
// or a zone of the tz database. The fields of the messages are the keywords.
}  // namespace

host::PlacedPerson PersonFromKeywords(const py::dict& birth) {
  for (const char* key : {"date", "time"})
    if (!Text(birth, key))
      throw host::InputError(fmt::format("{}: missing (the birth data need date and time, with "
                                         "place or lon and lat)", key));
  host::PlaceFieldNames names;
  names.place = "place", names.lon = "lon", names.lat = "lat", names.zone = "zone",
  names.time = "time", names.dst = "dst";
  host::PlaceRequest r;
  r.daylight = host::ParseDaylight("dst", Text(birth, "dst"));
  if (auto lon = Text(birth, "lon")) r.lon = host::ParseLongitude("lon", *lon);
  if (auto lat = Text(birth, "lat")) r.lat = host::ParseLatitude("lat", *lat);
  if (auto zone = Text(birth, "zone")) r.zone = host::ReadZone("zone", *zone);
  r.place = Text(birth, "place");
  r.country = Text(birth, "country");
  r.time_text = *Text(birth, "time");
  host::PlacedPerson out;
  host::Person& p = out.person;
  p.date = host::ParseDate("date", *Text(birth, "date"));
  p.time = host::ParseTime("time", r.time_text);
  if (auto v = Text(birth, "key")) p.key = *v;
  if (auto v = Text(birth, "name")) p.name = *v;
  if (r.place) p.place = *r.place;
  if (r.country) p.country = *r.country;
  if (auto v = Text(birth, "source")) p.source = *v;
  if (auto v = Text(birth, "notes")) p.notes = *v;
  std::optional<host::Atlas> atlas;
  out.source = host::SettlePlace(r, names, &atlas, &p);
  return out;
}

std::unique_ptr<CastResult> NatalCast(const host::Person& person, const host::RecordBlock& block,
                                      const host::BirthSource& source, const ChartOptions& options) {
  auto r = std::make_unique<CastResult>();
  r->options = options;
  r->person = person;
  r->block = block;
  r->chart = std::make_unique<host::Chart>(host::CastChart(block, options.settings));
  r->view = host::NatalView(person, source, *r->chart);
  nlohmann::json facts = host::BirthSourceJson(source);
  FinishCast(r.get(), facts.empty() ? nlohmann::json::object()
                                    : nlohmann::json{{"birth_source", facts}});
  return r;
}

void AddNatal(py::module_& m) {
  py::class_<CastResult>(m, "Cast", "A cast chart of the engine.")
      .def("json", [](const CastResult& r) { return DocumentText(r.json); },
           "The chart's JSON, as `orbexa ... --json` prints it.")
      .def("svg", [](const CastResult& r) { return host::SvgWheel(r.view); },
           "The chart wheel as SVG text.")
      .def("write_svg", [](const CastResult& r, const std::string& path) {
             host::WriteSvgWheel(r.view, path);
           }, py::arg("path"))
      .def("write_png", [](const CastResult& r, const std::string& path, int size) {
             if (size != 0 && (size < 200 || size > 8000))
               throw host::InputError(
                   fmt::format("size: '{}' is not a width from 200 to 8000 pixels", size));
             py::gil_scoped_release free;
             host::WritePngWheel(r.view, path, size);
           }, py::arg("path"), py::arg("size") = 0)
      .def("write_pdf", [](const CastResult& r, const std::string& path) {
             py::gil_scoped_release free;
             host::WritePdfWheel(r.view, path);
           }, py::arg("path"));

  m.def("chart", [](const py::dict& birth, const py::dict& options) {
          host::PlacedPerson placed = PersonFromKeywords(birth);
          return NatalCast(placed.person, host::ToBlock(placed.person), placed.source,
                           ReadChartOptions(options));
        }, py::arg("birth"), py::arg("options"));

  m.def("places", [](const std::string& query, int limit) {
          if (limit < 1 || limit > 1000)
            throw host::InputError(fmt::format("limit: '{}' is not a count from 1 to 1000", limit));
          host::Atlas& atlas = SharedAtlas();
          host::PlaceMatches found = atlas.Find("place", query, static_cast<size_t>(limit));
          nlohmann::json places = nlohmann::json::array();
          for (const host::Place& p : found.places) places.push_back(host::PlaceJson(p));
          return DocumentText(nlohmann::json{{"query", query}, {"total", found.total}, {"places", places},
                                              {"atlas", atlas.Sources()}});
        }, py::arg("query"), py::arg("limit"));

  m.def("nearest", [](const std::string& lat_text, const std::string& lon_text) {
          const int lat = host::ParseLatitude("lat", lat_text);
          const int lon = host::ParseLongitude("lon", lon_text);
          host::Atlas& atlas = SharedAtlas();
          host::NearestPlace n = atlas.Nearest(lat / 60.0, lon / 60.0);
          nlohmann::json o = {{"latitude", lat / 60.0}, {"longitude", lon / 60.0},
                              {"nearest", host::PlaceJson(n.place)},
                              {"distance_km", n.distance_km}, {"atlas", atlas.Sources()}};
          o["nearest"].erase("exact");
          return DocumentText(o);
        }, py::arg("lat"), py::arg("lon"));
}

}  // namespace orbexa_python
