// orbexa return solar|lunar: the moment the Sun or the Moon comes back to its natal place.
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "chart_output.h"
#include "commands.h"
#include "errors.h"
#include "json_report.h"
#include "svg_wheel.h"

namespace host {
namespace {

struct ReturnCommand {
  std::string key, after, zone, year;
  int count = 1;
  bool precess = false, chart_too = false;
  ChartFlags chart;
  OutputFlags out;
  PlaceFlags place;
};

void CheckLunarCount(int count, bool chart) {
  if (count < 1 || count > kMostLunarReturns)
    throw InputError(fmt::format("--count: '{}' is not a count from 1 to {}", count, kMostLunarReturns));
  if (count != 1 && chart) throw InputError("--count: a list of returns is printed without --chart or a wheel");
}

void PrintLunarReturns(int count, const std::vector<ReturnMoment>& list, const Person& person,
                       bool precess, bool json) {
  if (json) {
    nlohmann::json returns = nlohmann::json::array();
    for (const ReturnMoment& m : list)
      returns.push_back({{"date", ShowDate(m.date)}, {"time", ShowTime(m.time)}, {"zone", ZoneText(m.zone)}});
    Print(nlohmann::json{{"kind", "lunar returns"}, {"person", PersonJson(person)}, {"count", count},
                         {"precess", precess}, {"returns", returns}}.dump(2) + "\n");
    return;
  }
  std::string s = fmt::format("Lunar returns of {}:\n", PersonTitle(person));
  for (const ReturnMoment& m : list)
    s += fmt::format("{} {} {}\n", ShowDate(m.date), ShowTime(m.time), ShowZone(m.zone));
  Print(s);
}

void Run(const ReturnCommand& c, const GlobalOptions& g, bool solar) {
  Settings settings = c.chart.ToSettings();
  OutputFlags out = c.out;
  out.Check();
  CivilDate after;
  int year = 0;
  if (solar) {
    year = ParseYear("--year", c.year);
  } else {
    after = ParseDate("--after", c.after);
    CheckLunarCount(c.count, c.chart_too || !out.svg.empty() || !out.png.empty() || !out.pdf.empty());
  }
  std::optional<int> zone, lon, lat;
  if (!c.zone.empty()) zone = ParseZone("--zone", c.zone);
  if (c.place.lon) lon = ParseLongitude("--lon", *c.place.lon);
  if (c.place.lat) lat = ParseLatitude("--lat", *c.place.lat);

  ChartTable table(g.Table(), Access::kRead);
  RecordBlock block;
  Person person = LoadPerson(table, c.key, &block);
  if (!zone) zone = person.zone;
  auto natal = std::make_unique<Chart>(CastChart(block, settings));
  if (!solar && c.count != 1) {
    PrintLunarReturns(c.count, LunarReturns(*natal, after, *zone, c.precess, c.count), person,
                      c.precess, out.json);
    return;
  }
  ReturnMoment m = solar ? SolarReturn(*natal, person.date, year, *zone, c.precess)
                         : LunarReturn(*natal, after, *zone, c.precess);
  const char* what = solar ? "Solar return" : "Lunar return";
  std::string moment = fmt::format("{} {} {}", ShowDate(m.date), ShowTime(m.time), ShowZone(m.zone));

  bool cast = c.chart_too || !out.svg.empty() || !out.png.empty() || !out.pdf.empty();
  if (!cast) {
    if (out.json) {
      UniversalMoment ut = UniversalTimeOf(DayNumber(m.date, m.time, m.zone));
      nlohmann::json j = {{"kind", solar ? "solar return" : "lunar return"},
                          {"person", PersonJson(person)},
                          {"moment", MomentJson(m)},
                          {"universal_time", {{"date", ShowDate(ut.date)}, {"time", ShowTime(ut.time)}}},
                          {"julian_day", ut.julian_day},
                          {"precess", c.precess}};
      Print(j.dump(2) + "\n");
    } else {
      Print(fmt::format("{} of {}: {}\n", what, PersonTitle(person), moment));
    }
    return;
  }
  // The return chart: the natal record with the return's moment, cast for the place asked for
  // (the birth place unless --lon / --lat / --place say otherwise).
  Person at = person;
  at.date = m.date;
  at.time = m.time;
  at.zone = m.zone;
  if (lon) at.lon = *lon;
  if (lat) at.lat = *lat;
  if (c.place.place) at.place = *c.place.place;
  if (c.place.country) at.country = *c.place.country;
  RecordBlock rb = ToBlock(at);
  auto chart = std::make_unique<Chart>(CastChart(rb, settings));
  ChartView view;
  view.kind = solar ? "solar return" : "lunar return";
  view.title = fmt::format("{} of {}", what, PersonTitle(person));
  view.lines = {BirthLine("Cast for", at), UniversalTimeLine(chart->radix),
                BirthLine("Natal chart: born", person)};
  view.person = person;
  view.moment = m;
  view.chart = chart.get();
  if (c.chart_too) {
    ShowChart(&view, out);
  } else {
    view.local_space = out.local_space;
    view.aspect_settings = ChosenAspects(out);
    BuildView(&view);
    WriteWheels(view, out);
    Print(fmt::format("{} of {}: {}\n", what, PersonTitle(person), moment));
  }
}

void AddCommon(CLI::App* cmd, const std::shared_ptr<ReturnCommand>& c) {
  cmd->add_option("KEY", c->key, "Key of the person in the chart table")->required();
  cmd->add_option("--zone", c->zone, "Time zone of the return's clock (default: the birth zone)");
  cmd->add_flag("--precess", c->precess, "Move the natal place by the precession since birth");
  cmd->add_flag("--chart", c->chart_too, "Also print the return chart");
  c->place.Add(cmd, false);
  c->chart.Add(cmd);
  c->out.Add(cmd, true);
}

}  // namespace

void AddReturnCommands(CLI::App& app, const GlobalOptions& global) {
  const GlobalOptions* g = &global;
  CLI::App* ret = app.add_subcommand("return", "Solar and lunar returns of a person in the chart table");
  ret->require_subcommand(1);

  auto s = std::make_shared<ReturnCommand>();
  CLI::App* solar = ret->add_subcommand("solar", "The moment the Sun comes back to its natal place near the birthday of a year");
  AddCommon(solar, s);
  solar->add_option("--year", s->year, "Year of the return")->required();
  solar->callback([s, g] { Run(*s, *g, true); });

  auto l = std::make_shared<ReturnCommand>();
  CLI::App* lunar = ret->add_subcommand("lunar", "The first moment after a date at which the Moon comes back to its natal place");
  AddCommon(lunar, l);
  lunar->add_option("--after", l->after, "Date after which the return is sought, YYYY-MM-DD")->required();
  lunar->add_option("--count", l->count, "This many returns in a row (1 to 240; default 1)");
  lunar->callback([l, g] { Run(*l, *g, false); });
}

}  // namespace host
