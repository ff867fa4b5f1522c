// SPDX-License-Identifier: MIT
// The chart keywords of Python; see cast_result.h.
#include <pybind11/stl.h>

#include "engine/chart/settings.h"
#include "engine/reports/json_report.h"
#include "python/src/cast_result.h"

namespace py = pybind11;

#include "engine/sky/ayanamsa.h"
#include "engine/sky/points.h"
#include "engine/sky/sky_source.h"

namespace orbexa_python {
namespace {

// The cast's settings by keyword: a new field of Settings is one line in one of these tables
// (and one in the stub, __init__.pyi).

// Switches, True or False.
struct Switch {
  const char* keyword;
  bool host::Settings::*field;
};
constexpr Switch kSwitches[] = {
    {"sidereal", &host::Settings::sidereal},
    {"mean_node", &host::Settings::mean_node},
    {"night_fortune", &host::Settings::sect_fortune},
    {"solar_terms", &host::Settings::solar_terms},
};

// The settings chosen by name, each read by the engine's own parser of the name.
struct Choice {
  const char* keyword;
  void (*read)(host::Settings* s, const std::string& text);
};
constexpr Choice kChoices[] = {
    {"houses", [](host::Settings* s, const std::string& t) { s->house_system = host::HouseSystemCode("houses", t); }},
    {"ephemeris", [](host::Settings* s, const std::string& t) { s->ephemeris = host::ParseSkySource("ephemeris", t); }},
    // A named ayanamsa makes the chart sidereal, as on the command line.
    {"ayanamsa", [](host::Settings* s, const std::string& t) {
       s->ayanamsa = host::ParseAyanamsa("ayanamsa", t);
       s->sidereal = true;
     }},
    {"bodies", [](host::Settings* s, const std::string& t) { s->points = host::ParsePoints("bodies", t); }},
};

}  // namespace

ChartOptions ReadChartOptions(const py::dict& keywords) {
  ChartOptions o;
  o.aspects = host::LoadSettings().aspects;
  for (auto item : keywords) {
    const std::string key = py::cast<std::string>(item.first);
    if (item.second.is_none()) continue;
    if (key == "aspects") {
      host::SelectAspects(py::cast<std::string>(item.second), "aspects", &o.aspects);
    } else if (key == "local_space") {
      o.local_space = py::cast<bool>(item.second);
    } else if (key == "prime_vertical") {
      o.prime_vertical = py::cast<bool>(item.second);
    } else {
      bool known = false;
      for (const Choice& c : kChoices) {
        if (key != c.keyword) continue;
        c.read(&o.settings, py::cast<std::string>(item.second));
        known = true;
      }
      for (const Switch& s : kSwitches) {
        if (key != s.keyword) continue;
        o.settings.*s.field = py::cast<bool>(item.second);
        known = true;
      }
      if (!known) throw py::type_error("unexpected keyword argument '" + key + "'");
    }
  }
  host::CheckAyanamsaSource(o.settings, "ayanamsa");
  return o;
}

void FinishCast(CastResult* r, const nlohmann::json& extra) {
  r->view.local_space = r->options.local_space;
  r->view.prime_vertical = r->options.prime_vertical;
  r->view.aspect_settings = r->options.aspects;
  host::BuildView(&r->view);
  r->json = host::ChartJson(r->view);
  r->json.update(extra);
}

}  // namespace orbexa_python
