// SPDX-License-Identifier: MIT
// A chart cast for Python: the engine's chart, its view (what the wheel and the JSON show), the
// person it belongs to, and the JSON of the command line that makes the same chart.
#ifndef ORBEXA_PYTHON_CAST_RESULT_H
#define ORBEXA_PYTHON_CAST_RESULT_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pybind11/pybind11.h>

#include "engine/chart/chart_cast.h"
#include "engine/chart/chart_view.h"
#include "engine/model/chart_record.h"
#include "engine/reports/json_report.h"

namespace orbexa_python {

// A document as Python is given it: what the command line prints (`schema_version` stamped as
// JsonDocument stamps it), compact.
inline std::string DocumentText(nlohmann::json document) {
  host::StampSchemaVersion(&document);
  return document.dump();
}

// What a chart keyword of Python chooses: the cast's settings and what is shown of it.
struct ChartOptions {
  host::Settings settings;
  host::AspectSettings aspects;  // the settings file's, with `aspects=` applied
  bool local_space = false, prime_vertical = false;
};

// Reads houses=, sidereal=, mean_node=, night_fortune=, solar_terms=, aspects=, local_space=,
// prime_vertical= (each optional) from `keywords`. ValueError (InputError) naming the keyword
// and the value for a house system or aspect list the engine refuses; TypeError for a keyword
// it does not know. Reads the settings file (orbs and the default aspects).
ChartOptions ReadChartOptions(const pybind11::dict& keywords);

struct CastResult {
  std::unique_ptr<host::Chart> chart;
  host::ChartView view;
  std::optional<host::Person> person;  // the natal person, for the derived charts
  ChartOptions options;
  std::optional<host::RecordBlock> block;  // the natal record it was cast from
  nlohmann::json json;                 // as `--json` prints it
  std::shared_ptr<void> kept;          // what the view points at besides `chart`
};

// Builds the view's bodies and aspects with `options` and its JSON merged with `extra`.
void FinishCast(CastResult* r, const nlohmann::json& extra);

}  // namespace orbexa_python

#endif
