// SPDX-License-Identifier: MIT
// orbexa directions: every natal point moved by the arc of direction to a date, with the aspects
// of the directed points to the natal ones; or every exact directed aspect of a period.
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/chart_output.h"
#include "cli/clock_flags.h"
#include "cli/period_flags.h"
#include "cli/commands.h"
#include "engine/reports/json_report.h"
#include "engine/chart/bodies.h"
#include "engine/chart/settings.h"
#include "engine/chart/zodiac.h"
#include "engine/forecast/direction_charts.h"
#include "engine/text/errors.h"

namespace host {
namespace {

struct DirectionsCommand {
  std::string key, method = "solar-arc";
  std::optional<std::string> date, time, from, to;
  ClockFlags clock;
  ChartFlags chart;
  OutputFlags out;
};

void RunAt(const DirectionsCommand& c, const Settings& settings, const Person& person,
           const Chart& natal, DirectionMethod method) {
  if (!c.date) throw InputError("--date: missing (directions to a date, or --from and --to)");
  OutputFlags out = c.out;
  out.Check();
  CivilDate date = ParseDate("--date", *c.date);
  ClockTime time = c.time ? ParseTime("--time", *c.time) : ClockTime{12, 0, 0};
  Clock clock = c.clock.ToClock(person);
  DirectionChart d = CastDirections(person, natal, settings, clock, date, time, method, "--time",
                                    c.time.value_or("12:00"), ChosenAspects(out));
  WriteWheels(d.natal, out);
  if (out.json) {
    PrintExact(JsonDocument(DirectionsJson(d, person)));
    return;
  }
  std::string s = fmt::format("Directions of {} to {} (age {:.2f} years)\n", PersonTitle(person),
                              ShowMinute(d.target_clock), d.age);
  s += fmt::format("Method: {}\nArc {}\n{}\n\n", DirectionMethodText(method), ShowSignedDm(d.arc),
                   BirthLine("Natal chart: born", person));
  s += "Point         Natal         Directed\n";
  for (const DirectedPoint& p : d.points)
    s += fmt::format("{:<14}{}    {}\n", BodyName(p.body), ShowZodiac(p.natal), ShowZodiac(p.lon));
  s += fmt::format("\nDirected to natal (orb {})\n", ShowSignedDm(d.orb).substr(1));
  if (d.hits.empty()) s += "(none within orb)\n";
  for (const AspectHit& h : d.hits) s += ShowHit(h, "natal") + "\n";
  Print(s);
}

void RunPeriod(const DirectionsCommand& c, const Settings& settings, const Person& person,
               const Chart& natal, DirectionMethod method) {
  CheckPeriodFlags(c.from, c.to, c.date || c.time,
                   "--from: a period takes no --date or --time", c.out, "a date");
  Clock clock = c.clock.ToClock(person);
  const PeriodFlagsRead period_flags = ReadPeriodFlags(*c.from, *c.to);
  const CivilDate& d1 = period_flags.from;
  const CivilDate& d2 = period_flags.to;
  const PeriodFields& fields = period_flags.fields;
  DirectionPeriod p = FindPeriodDirections(natal, settings, clock, d1, d2, method,
                                           PeriodAngles(!c.out.aspects.empty(), ChosenAspects(c.out)),
                                           fields);
  if (c.out.json) {
    PrintExact(JsonDocument(DirectionPeriodJson(p, person, clock, settings)));
    return;
  }
  std::string s = PeriodListingOpening("Exact directed aspects", person, d1, d2, clock,
                                       fmt::format("Method: {}\n", DirectionMethodText(method)),
                                       settings, p.warnings, p.events.size());
  for (const DirectionEvent& e : p.events)
    s += fmt::format("{}  directed {:<10} {:<15} natal {:<10} arc {}\n",
                     ShowDate(PeriodDay(e.jd, clock)), BodyName(e.directed),
                     Aspect(e.kind).key, BodyName(e.natal), ShowSignedDm(e.arc));
  Print(s);
}

void Run(const DirectionsCommand& c, const GlobalOptions& g) {
  Settings settings = c.chart.ToSettings();
  const DirectionMethod method = DirectionMethodOf("--method", c.method);
  ChartTable table(g.Table(), Access::kRead);
  RecordBlock block;
  Person person = LoadPerson(table, c.key, &block);
  auto natal = std::make_unique<Chart>(CastChart(block, settings));
  if (c.from || c.to) RunPeriod(c, settings, person, *natal, method);
  else RunAt(c, settings, person, *natal, method);
}

}  // namespace

void AddDirectionsCommand(CLI::App& app, const GlobalOptions& global) {
  auto c = std::make_shared<DirectionsCommand>();
  CLI::App* cmd = app.add_subcommand(
      "directions",
      "Directions of a natal chart: every natal point moved by the arc to a date (--date) with "
      "the aspects to the natal points, or the exact directed aspects of a period (--from, --to)");
  cmd->add_option("KEY", c->key, "Key of the person in the chart table")->required();
  cmd->add_option("--date", c->date, "Date to direct to, YYYY-MM-DD");
  cmd->add_option("--time", c->time, "Local time of that date, HH:MM (default 12:00)");
  cmd->add_option("--from", c->from, "First day of a period, YYYY-MM-DD");
  cmd->add_option("--to", c->to, "Last day of a period, YYYY-MM-DD");
  cmd->add_option("--method", c->method, "The arc: solar-arc, naibod or one-degree")->capture_default_str();
  c->clock.Add(cmd);
  c->chart.Add(cmd);
  // Their listings show no body's place on the sky.
  c->out.Add(cmd, true, false);
  cmd->footer(std::string("Methods: ") + DirectionMethodText(DirectionMethod::kSolarArc) + "; " +
              DirectionMethodText(DirectionMethod::kNaibod) + "; " +
              DirectionMethodText(DirectionMethod::kOneDegree) +
              ".\nEvery natal body, node, the part of fortune and the angles move by the same arc. "
              "Aspects of the directed Sun .. Pluto, node and angles to the natal ones, within the "
              "directions' orb; in a period every exact one, timed to the day (the major five "
              "unless --aspects says otherwise; at most a century).\n" + SettingsHelp());
  cmd->callback([c, &global] { Run(*c, global); });
}

}  // namespace host
