// SPDX-License-Identifier: MIT
// orbexa midpoints: the midpoints of a natal chart's bodies and angles on the 360 and 90 degree
// dials, and the factors on them read on the 45 degree dial.
#include <memory>

#include <fmt/format.h>

#include "cli/chart_output.h"
#include "cli/commands.h"
#include "engine/reports/json_report.h"
#include "engine/reports/text_report.h"
#include "engine/chart/settings.h"
#include "engine/reports/technique_reports.h"

namespace host {
namespace {

struct MidpointsCommand {
  std::string key;
  ChartFlags chart;
  bool json = false;
};

void Run(const MidpointsCommand& c, const GlobalOptions& g) {
  Settings settings = c.chart.ToSettings();
  const double orb = LoadSettings().aspects.midpoint_orb;
  ChartTable table(g.Table(), Access::kRead);
  RecordBlock block;
  Person person = LoadPerson(table, c.key, &block);
  auto natal = std::make_unique<Chart>(CastChart(block, settings));
  const MidpointList list = Midpoints(natal->radix, orb);
  if (c.json) {
    PrintExact(JsonDocument(MidpointsJson(list, orb, person, *natal)));
    return;
  }
  Print(fmt::format("Midpoints of {}\n{}\n{}\n", PersonTitle(person), BirthLine("Born", person),
                    SettingsLines(*natal)) +
        MidpointsText(list, orb));
}

}  // namespace

void AddMidpointsCommand(CLI::App& app, const GlobalOptions& global) {
  auto c = std::make_shared<MidpointsCommand>();
  CLI::App* cmd = app.add_subcommand(
      "midpoints", "The midpoints of a natal chart's bodies and angles, on the 360 and 90 degree dials, "
                   "with the bodies on them (45 degree dial)");
  cmd->add_option("KEY", c->key, "Key of the person in the chart table")->required();
  c->chart.Add(cmd);
  cmd->add_flag("--json", c->json, "Print JSON instead of text");
  cmd->footer("Factors: Sun .. Pluto, the north node, the ascendant and the midheaven; each pair's "
              "nearer midpoint (halfway along the shorter arc). A factor stands on a midpoint when "
              "it lies within the midpoints' orb of it at 0, 45, 90, 135 or 180 degrees.\n" +
              SettingsHelp());
  cmd->callback([c, &global] { Run(*c, global); });
}

}  // namespace host
