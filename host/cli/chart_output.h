// Printing a cast chart (text or JSON) and writing its wheel.
#ifndef HOST_CHART_OUTPUT_H
#define HOST_CHART_OUTPUT_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/chart/chart_view.h"
#include "cli/options.h"
#include "engine/reports/chart_lines.h"

namespace host {

// Fills the view's bodies and aspects (orbs from the settings file, kinds from --aspects), prints
// it and writes the wheels asked for. `extra` (an object, may be empty) is merged into the JSON;
// `text_tail` follows the text listing.
void ShowChart(ChartView* view, const OutputFlags& out,
               const nlohmann::json& extra = nlohmann::json::object(),
               const std::string& text_tail = "");

// The aspect settings of the settings file with --aspects applied; InputError for bad ones.
AspectSettings ChosenAspects(const OutputFlags& out);

// Writes the wheel files that `out` names (--svg, --png, --pdf); MachineError on failure.
void WriteWheels(const ChartView& view, const OutputFlags& out);

// Writes text for a reader (listings, charts, what a command did) to standard output, escaped
// as messages are (EscapedLines: line feeds kept, a record text's control bytes and
// bidirectional controls shown as escapes), failing as a machine error when it cannot be
// written.
void Print(const std::string& text);

// Writes `bytes` (JSON, CSV: formats that quote texts themselves) to standard output as they
// are; MachineError when they cannot be written.
void PrintExact(const std::string& bytes);

}  // namespace host

#endif
