// SPDX-License-Identifier: MIT
// orbexa return solar|lunar: the moment the Sun or the Moon comes back to its natal place.
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/chart_output.h"
#include "cli/commands.h"
#include "engine/text/errors.h"
#include "engine/forecast/forecast_charts.h"
#include "engine/reports/json_report.h"
#include "engine/places/placed_person.h"
#include "engine/wheel/svg_wheel.h"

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
  host::CheckLunarCount("--count", count);
  if (count != 1 && chart) throw InputError("--count: a list of returns is printed without --chart or a wheel");
}

void PrintLunarReturns(int count, const std::vector<ReturnMoment>& list, const Person& person,
                       bool precess, bool json, const Settings& settings) {
  if (json) {
    PrintExact(JsonDocument(LunarReturnsJson(list, person, count, precess, settings)));
    return;
  }
  std::string s = fmt::format("Lunar returns of {}:\n", PersonTitle(person));
  for (const ReturnMoment& m : list)
    s += fmt::format("{} {} {}\n", ShowDate(m.date), ShowTime(m.time), ShowZone(m.zone));
  Print(s + ReturnNotesText(settings, list));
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
  // A relocated return: --place from the atlas (its coordinates unless --lon / --lat are typed,
  // its zone unless --zone is).
  std::optional<Atlas> atlas;
  const ReturnPlace place = ReadReturnPlace(
      ReturnPlaceText{c.place.place, c.place.country,
                      c.zone.empty() ? std::nullopt : std::optional<std::string>(c.zone), c.place.lon,
                      c.place.lat},
      ReturnPlaceFields{}, &atlas);

  ChartTable table(g.Table(), Access::kRead);
  RecordBlock block;
  Person person = LoadPerson(table, c.key, &block);
  const ReturnClock clock = ReturnClockOf(place, person);
  auto natal = std::make_unique<Chart>(CastChart(block, settings));
  ReturnAsk ask;
  ask.solar = solar;
  ask.year = year;
  ask.after = after;
  ask.count = solar ? 1 : c.count;
  ask.precess = c.precess;
  FoundReturns found = FindReturns(*natal, person, clock, ask);
  if (!solar && c.count != 1) {
    PrintLunarReturns(c.count, found.moments, person, c.precess, out.json, settings);
    return;
  }
  const ZoneReading& reading = found.reading;
  const ReturnMoment& m = found.moments.front();
  const char* what = solar ? "Solar return" : "Lunar return";
  std::string moment = ReturnMomentText(m, clock, reading);
  BirthSource where = RelocatedSource(place);
  where = ReturnSource(std::move(where), clock, reading);
  nlohmann::json facts = BirthSourceJson(where);

  bool cast = c.chart_too || !out.svg.empty() || !out.png.empty() || !out.pdf.empty();
  if (!cast) {
    if (out.json) {
      PrintExact(JsonDocument(ReturnMomentJson(solar, person, m, c.precess, facts, settings)));
    } else {
      Print(fmt::format("{} of {}: {}\n", what, PersonTitle(person), moment) +
            ReturnNotesText(settings, found.moments));
    }
    return;
  }
  // The return chart: the natal record with the return's moment, cast for the place asked for
  // (the birth place unless --lon / --lat / --place say otherwise).
  const Person at = ReturnPerson(person, m, place);
  ReturnChart rc = CastReturnChart(solar, person, at, m, where, settings);
  ChartView& view = rc.view;
  if (c.chart_too) {
    ShowChart(&view, out, facts.empty() ? nlohmann::json::object()
                                        : nlohmann::json{{"return_place", facts}});
  } else {
    view.local_space = out.local_space;
    view.aspect_settings = ChosenAspects(out);
    BuildView(&view);
    WriteWheels(view, out);
    Print(fmt::format("{} of {}: {}\n", what, PersonTitle(person), moment) +
          ReturnNotesText(settings, found.moments));
  }
}

void AddCommon(CLI::App* cmd, const std::shared_ptr<ReturnCommand>& c) {
  cmd->add_option("KEY", c->key, "Key of the person in the chart table")->required();
  cmd->add_option("--zone", c->zone,
                  "Time zone of the return's clock: hours from UTC (-3, +5:30) or an IANA zone "
                  "(Europe/Lisbon) with its offset at the return; default: the zone of --place, "
                  "else that of the birth place (the atlas place nearest the birth, when its "
                  "offset at the birth is the record's), else the record's offset");
  cmd->add_flag("--precess", c->precess, "Move the natal place by the precession since birth");
  cmd->add_flag("--chart", c->chart_too, "Also print the return chart");
  c->place.Add(cmd, false);
  cmd->get_option("--place")
      ->description("Where the return is cast (a relocated return): a place of the atlas, whose "
                    "coordinates and zone are taken unless --lon, --lat or --zone are given");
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
