// SPDX-License-Identifier: MIT
// Printing charts; see chart_output.h.
#include "cli/chart_output.h"

#include <cstdio>

#include <fmt/format.h>

#include "engine/text/echo.h"
#include "engine/text/errors.h"
#include "engine/reports/json_report.h"
#include "engine/chart/settings.h"
#include "engine/wheel/svg_wheel.h"
#include "engine/reports/text_report.h"
#include "engine/wheel/wheel_render.h"

namespace host {

void PrintExact(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    throw MachineError("standard output cannot be written");
}

void Print(const std::string& text) { PrintExact(EscapedLines(text)); }

AspectSettings ChosenAspects(const OutputFlags& out) {
  AspectSettings s = LoadSettings().aspects;
  if (!out.aspects.empty()) SelectAspects(out.aspects, "--aspects", &s);
  return s;
}

void WriteWheels(const ChartView& view, const OutputFlags& out) {
  if (!out.svg.empty()) WriteSvgWheel(view, out.svg);
  if (!out.png.empty()) WritePngWheel(view, out.png, out.size);
  if (!out.pdf.empty()) WritePdfWheel(view, out.pdf);
}

void ShowChart(ChartView* view, const OutputFlags& out, const nlohmann::json& extra,
               const std::string& text_tail) {
  view->local_space = out.local_space;
  view->prime_vertical = out.prime_vertical;
  view->aspect_settings = ChosenAspects(out);
  BuildView(view);
  WriteWheels(*view, out);
  if (out.json) {
    nlohmann::json j = ChartJson(*view);
    j.update(extra);
    PrintExact(JsonDocument(j));
  }
  else Print(TextReport(*view) + text_tail);
}

}  // namespace host
