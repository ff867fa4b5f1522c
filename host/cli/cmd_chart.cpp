// orbexa chart: a natal chart from the table or from birth data given as flags.
#include <memory>

#include <fmt/format.h>

#include "cli/chart_output.h"
#include "cli/commands.h"
#include "engine/text/errors.h"
#include "engine/reports/json_report.h"
#include "cli/person_from_flags.h"
#include "engine/places/placed_person.h"
#include "engine/chart/natal_view.h"

namespace host {
namespace {

struct ChartCommand {
  std::string key;
  BirthFlags birth;
  ChartFlags chart;
  OutputFlags out;
};

void Run(const ChartCommand& c, const GlobalOptions& global) {
  Settings settings = c.chart.ToSettings();
  OutputFlags out = c.out;
  out.Check();
  Person person;
  BirthSource source;
  RecordBlock block;
  if (!c.key.empty()) {
    if (c.birth.AnyBirthData() || c.birth.name || c.birth.place || c.birth.country || c.birth.dst)
      throw InputError("chart: give a KEY or the birth data as flags, not both");
    ChartTable table(global.Table(), Access::kRead);
    person = LoadPerson(table, c.key, &block);
  } else {
    if (!c.birth.AnyBirthData() && !c.birth.place)
      throw InputError("chart: give a KEY of the table or the birth data (--date, --time, and "
                       "--place or --lon and --lat)");
    PlacedPerson placed = PersonFromFlags(c.birth, "");
    person = placed.person;
    source = placed.source;
    block = ToBlock(person);
  }
  auto chart = std::make_unique<Chart>(CastChart(block, settings));
  ChartView view = NatalView(person, source, *chart);
  nlohmann::json facts = BirthSourceJson(source);
  ShowChart(&view, out, facts.empty() ? nlohmann::json::object()
                                      : nlohmann::json{{"birth_source", facts}});
}

}  // namespace

void AddChartCommand(CLI::App& app, const GlobalOptions& global) {
  auto c = std::make_shared<ChartCommand>();
  CLI::App* cmd = app.add_subcommand(
      "chart", "A natal chart: of a person in the chart table (orbexa chart ANA) or from birth data "
               "given as flags");
  cmd->add_option("KEY", c->key, "Key of the person in the chart table");
  c->birth.Add(cmd, false);
  c->chart.Add(cmd);
  c->out.Add(cmd, true);
  c->birth.AddPlaceLookup(cmd);
  cmd->callback([c, &global] { Run(*c, global); });
}

}  // namespace host
