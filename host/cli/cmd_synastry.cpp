// SPDX-License-Identifier: MIT
// orbexa synastry: the aspects between the charts of two people.
#include <algorithm>
#include <array>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/chart_output.h"
#include "engine/chart/bodies.h"
#include "cli/commands.h"
#include "engine/text/errors.h"
#include "engine/forecast/forecast_charts.h"
#include "engine/forecast/forecast_common.h"
#include "engine/reports/json_report.h"
#include "engine/chart/settings.h"
#include "engine/chart/zodiac.h"

namespace host {
namespace {

struct SynastryCommand {
  std::vector<std::string> keys;
  ChartFlags chart;
  OutputFlags out;
};

void Run(const SynastryCommand& c, const GlobalOptions& g) {
  Settings settings = c.chart.ToSettings();
  OutputFlags out = c.out;
  out.Check();
  const AspectSettings aspects = ChosenAspects(out);
  if (c.keys.size() != 2)
    throw InputError(fmt::format("KEY: {} keys given; synastry takes two", c.keys.size()));
  ChartTable table(g.Table(), Access::kRead);
  std::array<Person, 2> people;
  std::array<std::unique_ptr<Chart>, 2> charts;
  for (int i = 0; i < 2; ++i) {
    RecordBlock b;
    people[i] = LoadPerson(table, c.keys[i], &b);
    charts[i] = std::make_unique<Chart>(CastChart(b, settings));
  }
  SynastryCharts syn = CastSynastry(people, std::move(charts), aspects, out.local_space,
                                    out.prime_vertical);
  const std::array<ChartView, 2>& views = syn.views;
  const std::vector<AspectHit>& hits = syn.hits;
  WriteWheels(syn.wheel, out);
  if (out.json) {
    PrintExact(JsonDocument(SynastryJson(syn)));
    return;
  }
  std::string s = fmt::format("Synastry of {} and {}\n", views[0].title, views[1].title);
  for (int i = 0; i < 2; ++i) s += views[i].lines[0] + " (" + views[i].title + ")\n";
  s += SettingsTitle(settings) + "\n";
  std::vector<std::string> warnings = views[0].chart->warnings;
  for (const std::string& w : views[1].chart->warnings)
    if (std::find(warnings.begin(), warnings.end(), w) == warnings.end()) warnings.push_back(w);
  for (const std::string& w : warnings) s += w + "\n";
  // The columns are headed by the keys: names are longer than a column.
  s += "\n" + fmt::format("{:<16}{:<16}{}\n", "Body", people[0].key, people[1].key);
  for (size_t k = 0; k < views[0].bodies.size(); ++k) {
    const BodyView& a = views[0].bodies[k];
    const BodyView& b = views[1].bodies[k];
    auto cell = [](const BodyView& v) {
      return ShowZodiac(v.lon) + (v.retro ? " R" : "  ");
    };
    s += fmt::format("{:<16}{}    {}\n", BodyName(a.index), cell(a), cell(b));
  }
  s += fmt::format("\nAspects of {} (first) to {} (second)\n", views[0].title, views[1].title);
  if (hits.empty()) s += "(none within orb)\n";
  for (const AspectHit& h : hits) s += ShowHit(h, "their") + "\n";
  Print(s);
}

}  // namespace

void AddSynastryCommand(CLI::App& app, const GlobalOptions& global) {
  auto c = std::make_shared<SynastryCommand>();
  CLI::App* cmd = app.add_subcommand(
      "synastry", "The aspects between the charts of two people of the chart table (orbexa synastry ANA JOAO)");
  cmd->add_option("KEY", c->keys, "Keys of the two people")->required()->expected(2);
  c->chart.Add(cmd);
  c->out.Add(cmd, true);
  cmd->footer("Every body, node and angle of the first chart against every one of the second, "
              "the closest aspect of each pair within orb.\n" + SettingsHelp());
  cmd->callback([c, &global] { Run(*c, global); });
}

}  // namespace host
