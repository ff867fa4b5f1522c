// SPDX-License-Identifier: MIT
// orbexa chart: a natal chart from the table or from birth data given as flags.
#include <memory>

#include <fmt/format.h>

#include "cli/chart_output.h"
#include "cli/commands.h"
#include "engine/text/errors.h"
#include "engine/reports/json_report.h"
#include "cli/person_from_flags.h"
#include "engine/places/placed_person.h"
#include "engine/reports/technique_reports.h"
#include "engine/techniques/harmonics.h"
#include "engine/chart/natal_view.h"

namespace host {
namespace {

struct ChartCommand {
  std::string key;
  int harmonic = 1;
  bool lots = false;
  BirthFlags birth;
  ChartFlags chart;
  OutputFlags out;
};

void Run(const ChartCommand& c, const GlobalOptions& global) {
  Settings settings = c.chart.ToSettings();
  CheckHarmonic("--harmonic", c.harmonic);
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
  // The lots are the natal chart's, whatever harmonic is drawn.
  const std::vector<Lot> lots = Lots(chart->radix);
  nlohmann::json lots_json = LotsJson(lots, chart->radix);
  const std::string lots_text = LotsText(lots, chart->radix);
  ChartView view = NatalView(person, source, *chart);
  MakeHarmonicChart(chart.get(), &view, c.harmonic);
  nlohmann::json facts = BirthSourceJson(source);
  nlohmann::json extra = facts.empty() ? nlohmann::json::object() : nlohmann::json{{"birth_source", facts}};
  if (c.lots) {
    extra["lots"] = lots_json;
    // On the wheel, where the lots of the harmonic chart stand: each lot's formula is a sum of
    // longitudes, so the harmonic of a lot is the lot of the harmonics.
    for (const Lot& l : lots) {
      BodyView b;
      b.index = l.body;
      b.lon = HarmonicLongitude(l.lon, c.harmonic);
      b.house = HouseOf(chart->radix, b.lon);
      view.extra_points.push_back(b);
    }
  }
  ShowChart(&view, out, extra, c.lots ? lots_text : "");
}

}  // namespace

void AddChartCommand(CLI::App& app, const GlobalOptions& global) {
  auto c = std::make_shared<ChartCommand>();
  CLI::App* cmd = app.add_subcommand(
      "chart", "A natal chart: of a person in the chart table (orbexa chart ANA) or from birth data "
               "given as flags");
  cmd->add_option("KEY", c->key, "Key of the person in the chart table");
  cmd->add_option("--harmonic", c->harmonic,
                  "Cast the harmonic chart N (1 to 360): every longitude times N, modulo 360, with "
                  "its aspects and wheel (equal houses from the harmonic ascendant)")
      ->capture_default_str();
  cmd->add_flag("--lots", c->lots,
                "Add the lots of the natal chart (Fortune, Spirit, Eros, Necessity, Courage, "
                "Victory, Nemesis, Marriage) by the day or the night formulas");
  c->birth.Add(cmd, false);
  c->chart.Add(cmd);
  c->out.Add(cmd, true);
  c->birth.AddPlaceLookup(cmd);
  cmd->callback([c, &global] { Run(*c, global); });
}

}  // namespace host
