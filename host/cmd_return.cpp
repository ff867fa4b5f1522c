// orbexa return solar|lunar: the moment the Sun or the Moon comes back to its natal place.
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "chart_output.h"
#include "commands.h"
#include "errors.h"
#include "json_report.h"
#include "placed_person.h"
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

// The clock a return is shown on: an offset, or a zone whose offset in force at the return's
// instant is taken.
struct ReturnClock {
  std::optional<TimeZone> zone;
  int fixed = 0;  // minutes east, when there is no zone
};

// The zone of the birth place: that of the atlas place nearest the birth (BirthPlaceClock),
// when its offset at the birth is the record's; else (a record whose offset says otherwise, or
// a birth far from any place) the record's own offset.
ReturnClock BirthClock(const Person& p) {
  Clock near = BirthPlaceClock(p);
  if (near.IsZone()) {
    TimeZone zone = TimeZone::Find("zone", near.Name());
    LocalResolution r = zone.Resolve(p.date, p.time);
    if (RecordZoneMinutes(r.first.offset_seconds) == p.zone ||
        RecordZoneMinutes(r.second.offset_seconds) == p.zone)
      return ReturnClock{zone, 0};
  }
  return ReturnClock{std::nullopt, p.zone};
}

// The offset to search with: the zone's at noon of the day the search starts from.
int SearchOffset(const ReturnClock& clock, const CivilDate& from) {
  if (!clock.zone) return clock.fixed;
  return RecordZoneMinutes(clock.zone->Resolve(from, ClockTime{12, 0, 0}).first.offset_seconds);
}

// A moment found on one offset, on the clock's: the zone's offset in force at that instant.
ReturnMoment OnClock(const ReturnClock& clock, const ReturnMoment& m, ZoneReading* reading) {
  if (!clock.zone) return m;
  int64_t instant = UtcSecondsOf(DayNumber(m.date, m.time, m.zone));
  LocalClock local = clock.zone->ToLocal(instant);
  if (reading) *reading = local.reading;
  int minutes = RecordZoneMinutes(local.reading.offset_seconds);
  // The clock as the record holds it: universal time plus the whole minutes of the offset.
  LocalClock held = UniversalClock(instant + int64_t{minutes} * 60);
  return ReturnMoment{held.date, held.time, minutes};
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
  std::optional<TypedZone> zone;
  std::optional<int> lon, lat;
  if (!c.zone.empty()) zone = ReadZone("--zone", c.zone);
  if (c.place.lon) lon = ParseLongitude("--lon", *c.place.lon);
  if (c.place.lat) lat = ParseLatitude("--lat", *c.place.lat);
  // A relocated return: --place from the atlas (its coordinates unless --lon / --lat are typed,
  // its zone unless --zone is).
  std::optional<PlacedBirth> relocated;
  std::string relocated_name;
  if (c.place.place && !(lon && lat && zone)) {
    Atlas atlas(Atlas::DefaultPath());
    relocated = FindBirthPlace(atlas, "--place", *c.place.place);
    relocated_name = RecordPlaceName(atlas, relocated->place.name);
  }

  ChartTable table(g.Table(), Access::kRead);
  RecordBlock block;
  Person person = LoadPerson(table, c.key, &block);
  ReturnClock clock;
  if (zone && zone->minutes) clock.fixed = *zone->minutes;
  else if (zone) clock.zone = zone->zone;
  else if (relocated) clock.zone = ZoneOfPlace(relocated->place);
  else clock = BirthClock(person);
  // The search starts on the birthday of the year (28 February for a 29 February birthday).
  CivilDate birthday{person.date.day, person.date.month, year};
  if (!DateExists(birthday.day, birthday.month, birthday.year)) birthday.day = 28;
  const int search = SearchOffset(clock, solar ? birthday : after);
  auto natal = std::make_unique<Chart>(CastChart(block, settings));
  if (!solar && c.count != 1) {
    std::vector<ReturnMoment> list = LunarReturns(*natal, after, search, c.precess, c.count);
    for (ReturnMoment& m : list) m = OnClock(clock, m, nullptr);
    PrintLunarReturns(c.count, list, person, c.precess, out.json);
    return;
  }
  ZoneReading reading;
  ReturnMoment m = OnClock(clock,
                           solar ? SolarReturn(*natal, person.date, year, search, c.precess)
                                 : LunarReturn(*natal, after, search, c.precess),
                           &reading);
  const char* what = solar ? "Solar return" : "Lunar return";
  std::string moment = fmt::format("{} {} {}", ShowDate(m.date), ShowTime(m.time), ShowZone(m.zone));
  BirthSource where;
  if (relocated) {
    where.placed = relocated;
    where.lon_typed = lon.has_value();
    where.lat_typed = lat.has_value();
  }
  if (clock.zone) {
    where.zone_name = clock.zone->name();
    where.reading = reading;
    moment += fmt::format(" ({}, {} time)", where.zone_name, reading.daylight ? "daylight" : "standard");
  }
  nlohmann::json facts = BirthSourceJson(where);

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
      if (!facts.empty()) j["return_place"] = facts;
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
  if (relocated) {
    at.lon = relocated->longitude_minutes;
    at.lat = relocated->latitude_minutes;
    at.place = relocated_name;
    at.country = relocated->place.country_code;
  } else if (c.place.place) {
    at.place = *c.place.place;
  }
  if (lon) at.lon = *lon;
  if (lat) at.lat = *lat;
  if (c.place.country) at.country = *c.place.country;
  RecordBlock rb = ToBlock(at);
  auto chart = std::make_unique<Chart>(CastChart(rb, settings));
  ChartView view;
  view.kind = solar ? "solar return" : "lunar return";
  view.title = fmt::format("{} of {}", what, PersonTitle(person));
  view.lines = {BirthLine("Cast for", at)};
  for (std::string& line : SourceLines(where)) view.lines.push_back(std::move(line));
  view.lines.push_back(UniversalTimeLine(chart->radix));
  view.lines.push_back(BirthLine("Natal chart: born", person));
  view.person = person;
  view.moment = m;
  view.chart = chart.get();
  if (c.chart_too) {
    ShowChart(&view, out, facts.empty() ? nlohmann::json::object()
                                        : nlohmann::json{{"return_place", facts}});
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
