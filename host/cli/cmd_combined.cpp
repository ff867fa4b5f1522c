// SPDX-License-Identifier: MIT
// orbexa relationship / meld: combined charts of two to fifteen people of the chart table.
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "cli/chart_output.h"
#include "cli/commands.h"
#include "engine/text/errors.h"
#include "engine/forecast/forecast_charts.h"
#include "engine/text/text_codec.h"

namespace host {
namespace {

struct CombinedCommand {
  std::vector<std::string> keys;
  PlaceFlags place;
  ChartFlags chart;
  OutputFlags out;
};

void Run(const CombinedCommand& c, const GlobalOptions& g, bool meld) {
  Settings settings = c.chart.ToSettings();
  OutputFlags out = c.out;
  out.Check();
  if (c.keys.size() < 2 || c.keys.size() > kMostCombinedPeople)
    throw InputError(fmt::format("KEY: {} keys given; give 2 to {}", c.keys.size(), kMostCombinedPeople));
  for (const std::string& k : c.keys) ToTableKey("key", k);  // before the place and the table
  MeldPlace place;
  Person at;
  if (meld) {
    place = ReadMeldPlace(MeldPlaceText{c.place.place, c.place.country, c.place.zone, c.place.lon,
                                        c.place.lat},
                          MeldPlaceFields{}, &at);
  }

  ChartTable table(g.Table(), Access::kRead);
  std::vector<std::string> names;
  std::unique_ptr<Chart> result = CastCombined(table, c.keys, meld, place, settings, &names);
  ChartView view = CombinedView(meld, names, *result, at);
  ShowChart(&view, out);
}

void Add(CLI::App& app, const GlobalOptions* g, bool meld) {
  auto c = std::make_shared<CombinedCommand>();
  CLI::App* cmd = meld
      ? app.add_subcommand("meld", "Meld chart of 2 to 15 people: every body at the mean of its "
                                   "places, angles and houses for a place you give")
      : app.add_subcommand("relationship", "Relationship chart of 2 to 15 people: the chart of "
                                           "the mean moment at the mean place");
  cmd->add_option("KEY", c->keys, "Keys of the people in the chart table (2 to 15)")->required();
  if (meld) c->place.Add(cmd, true);
  c->chart.Add(cmd);
  c->out.Add(cmd, true);
  cmd->callback([c, g, meld] { Run(*c, *g, meld); });
}

}  // namespace

void AddCombinedCommands(CLI::App& app, const GlobalOptions& global) {
  Add(app, &global, false);
  Add(app, &global, true);
}

}  // namespace host
