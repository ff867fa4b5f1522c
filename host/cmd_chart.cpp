// orbexa chart: a natal chart from the table or from birth data given as flags.
#include <memory>

#include <fmt/format.h>

#include "chart_output.h"
#include "commands.h"
#include "errors.h"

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
  RecordBlock block;
  if (!c.key.empty()) {
    if (c.birth.AnyBirthData() || c.birth.name || c.birth.place || c.birth.country)
      throw InputError("chart: give a KEY or the birth data as flags, not both");
    ChartTable table(global.Table(), Access::kRead);
    person = LoadPerson(table, c.key, &block);
  } else {
    if (!c.birth.AnyBirthData())
      throw InputError("chart: give a KEY of the table or the birth data (--date, --time, --zone, --lon, --lat)");
    person = c.birth.NewPerson("");
    block = ToBlock(person);
  }
  auto chart = std::make_unique<Chart>(CastChart(block, settings));
  ChartView view;
  view.kind = "natal";
  view.title = PersonTitle(person);
  view.lines = {BirthLine("Born", person), UniversalTimeLine(chart->radix)};
  view.person = person;
  view.chart = chart.get();
  ShowChart(&view, out);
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
  cmd->callback([c, &global] { Run(*c, global); });
}

}  // namespace host
