// SPDX-License-Identifier: MIT
// orbexa progress: the secondary progressions of a natal chart to a date, with the angles by
// the solar arc in right ascension and the aspects of the progressed chart to the natal one.
#include <cmath>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/chart_output.h"
#include "cli/commands.h"
#include "engine/text/errors.h"
#include "engine/chart/bodies.h"
#include "engine/forecast/direction_charts.h"
#include "engine/forecast/forecast_charts.h"
#include "cli/clock_flags.h"
#include "cli/period_flags.h"
#include "engine/forecast/forecast_common.h"
#include "engine/reports/json_report.h"
#include "engine/forecast/progressions.h"
#include "engine/chart/settings.h"
#include "engine/reports/text_report.h"
#include "engine/chart/zodiac.h"

namespace host {
namespace {

struct ProgressCommand {
  std::string key;
  std::optional<std::string> date, time, from, to;
  ClockFlags clock;
  ChartFlags chart;
  OutputFlags out;
};

// Every exact aspect of the progressed Sun .. Pluto to the natal points in a period.
void RunPeriod(const ProgressCommand& c, const Settings& settings, const Person& person,
               const Chart& natal) {
  CheckPeriodFlags(c.from, c.to, c.date || c.time,
                   "--from: a period takes no --date or --time", c.out, "a date");
  Clock clock = c.clock.ToClock(person);
  const PeriodFlagsRead period_flags = ReadPeriodFlags(*c.from, *c.to);
  const CivilDate& d1 = period_flags.from;
  const CivilDate& d2 = period_flags.to;
  const PeriodFields& fields = period_flags.fields;
  ProgressedPeriod p = FindPeriodProgressions(natal, settings, clock, d1, d2,
                                              PeriodAngles(!c.out.aspects.empty(), ChosenAspects(c.out)),
                                              fields);
  if (c.out.json) {
    PrintExact(JsonDocument(ProgressedPeriodJson(p, person, clock, settings)));
    return;
  }
  std::string s = PeriodListingOpening("Exact progressed aspects", person, d1, d2, clock, "",
                                       settings, p.warnings, p.events.size());
  for (const TransitEvent& e : p.events)
    s += fmt::format("{}  progressed {:<10} {:<15} natal {:<10} at {}\n",
                     ShowDate(PeriodDay(e.jd, clock)),
                     std::string(BodyName(e.body)) + (e.speed < 0 ? " R" : ""), Aspect(e.kind).key,
                     BodyName(e.point), ShowZodiac(e.body_lon));
  Print(s);
}

void Run(const ProgressCommand& c, const GlobalOptions& g) {
  Settings settings = c.chart.ToSettings();
  if (c.from || c.to) {
    ChartTable table(g.Table(), Access::kRead);
    RecordBlock block;
    Person person = LoadPerson(table, c.key, &block);
    auto natal = std::make_unique<Chart>(CastChart(block, settings));
    RunPeriod(c, settings, person, *natal);
    return;
  }
  if (!c.date) throw InputError("--date: missing (progressions to a date, or --from and --to)");
  OutputFlags out = c.out;
  out.Check();
  CivilDate date = ParseDate("--date", *c.date);
  ClockTime time = c.time ? ParseTime("--time", *c.time) : ClockTime{12, 0, 0};
  ChartTable table(g.Table(), Access::kRead);
  RecordBlock block;
  Person person = LoadPerson(table, c.key, &block);
  auto natal = std::make_unique<Chart>(CastChart(block, settings));
  Clock clock = c.clock.ToClock(person);
  Progression p = CastProgression(person, *natal, settings, clock, date, time, "--date", *c.date,
                                  "--time", c.time.value_or("12:00"), ChosenAspects(out),
                                  out.local_space, out.prime_vertical);
  const ChartView& view = p.progressed_view;
  const std::vector<AspectHit>& hits = p.hits;
  WriteWheels(p.natal, out);

  if (out.json) {
    PrintExact(JsonDocument(ProgressionJson(p, person)));
    return;
  }
  std::string s = TextReport(view);
  s += "\nProgressed to natal\n";
  if (hits.empty()) s += "(none within orb)\n";
  for (const AspectHit& h : hits) s += ShowHit(h, "natal") + "\n";
  Print(s);
}

}  // namespace

void AddProgressCommand(CLI::App& app, const GlobalOptions& global) {
  auto c = std::make_shared<ProgressCommand>();
  CLI::App* cmd = app.add_subcommand(
      "progress", "Secondary progressions of a person to a date, with the aspects to the natal chart");
  cmd->add_option("KEY", c->key, "Key of the person in the chart table")->required();
  cmd->add_option("--date", c->date, "Date to progress to, YYYY-MM-DD");
  cmd->add_option("--from", c->from,
                  "First day of a period: every exact aspect of the progressed Sun .. Pluto to "
                  "the natal points, timed to the day, YYYY-MM-DD");
  cmd->add_option("--to", c->to, "Last day of a period, YYYY-MM-DD");
  cmd->add_option("--time", c->time,
                  "Local time of that date, HH:MM (default 12:00), on the clock of --tz or --zone, "
                  "else of the birth place");
  c->clock.Add(cmd);
  c->chart.Add(cmd);
  c->out.Add(cmd, true);
  cmd->footer(std::string("Method: ") + kProgressionMethod +
              ": the progressed midheaven's right ascension is the natal one plus the arc the "
              "progressed Sun has moved in right ascension; the ascendant and the cusps follow "
              "from it at the birth latitude. The other bodies are those of the progressed "
              "day.\n" + SettingsHelp());
  cmd->callback([c, &global] { Run(*c, global); });
}

}  // namespace host
