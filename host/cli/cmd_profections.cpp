// SPDX-License-Identifier: MIT
// orbexa profections: the annual and monthly profected ascendant of a natal chart at a date,
// its sign, house and traditional ruler.
#include <memory>

#include <fmt/format.h>

#include "cli/chart_output.h"
#include "cli/commands.h"
#include "engine/reports/json_report.h"
#include "engine/reports/text_report.h"
#include "engine/reports/technique_reports.h"
#include "engine/text/errors.h"

namespace host {
namespace {

struct ProfectionsCommand {
  std::string key, date;
  ChartFlags chart;
  bool json = false;
};

void Run(const ProfectionsCommand& c, const GlobalOptions& g) {
  Settings settings = c.chart.ToSettings();
  const CivilDate date = ParseDate("--date", c.date);
  ChartTable table(g.Table(), Access::kRead);
  RecordBlock block;
  Person person = LoadPerson(table, c.key, &block);
  CheckProfectionDate("--date", c.date, date, person.date);
  auto natal = std::make_unique<Chart>(CastChart(block, settings));
  const double asc = natal->radix.asc;
  const Profection p = Profect(asc, person.date, date);
  if (c.json) {
    PrintExact(JsonDocument(ProfectionsJson(p, *natal, date, person)));
    return;
  }
  Print(fmt::format("{}\n{}\n{}", PersonTitle(person), BirthLine("Born", person), SettingsLines(*natal)) +
        ProfectionsText(p, natal->radix, date));
}

}  // namespace

void AddProfectionsCommand(CLI::App& app, const GlobalOptions& global) {
  auto c = std::make_shared<ProfectionsCommand>();
  CLI::App* cmd = app.add_subcommand(
      "profections", "The annual and monthly profections of a natal chart at a date: the sign, house "
                     "and ruler of the year and of the month");
  cmd->add_option("KEY", c->key, "Key of the person in the chart table")->required();
  cmd->add_option("--date", c->date, "The date, YYYY-MM-DD (on or after the birth)")->required();
  c->chart.Add(cmd);
  cmd->add_flag("--json", c->json, "Print JSON instead of text");
  cmd->footer("The ascendant moves one whole sign a year from the birthday (a 29 February birthday "
              "falls on 28 February in common years) and one more each month from the birthday's day "
              "of the month (the last day of a shorter month). Houses are whole signs from the natal "
              "ascendant's; rulers are the traditional ones (Mars, Venus, Mercury, Moon, Sun, "
              "Mercury, Venus, Mars, Jupiter, Saturn, Saturn, Jupiter).");
  cmd->callback([c, &global] { Run(*c, global); });
}

}  // namespace host
