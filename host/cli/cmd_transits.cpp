// SPDX-License-Identifier: MIT
// orbexa transits: the sky at an instant around a natal chart, with the aspects of the
// transiting bodies to the natal points; or the exact transits of a period.
#include <ctime>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/atlas/atlas.h"
#include "engine/chart/bodies.h"
#include "cli/chart_output.h"
#include "cli/commands.h"
#include "engine/text/errors.h"
#include "engine/forecast/forecast_charts.h"
#include "cli/clock_flags.h"
#include "cli/period_flags.h"
#include "engine/forecast/forecast_common.h"
#include "engine/reports/json_report.h"
#include "engine/places/place_birth.h"
#include "engine/chart/settings.h"
#include "engine/forecast/transit_search.h"
#include "engine/chart/zodiac.h"

namespace host {
namespace {

struct TransitsCommand {
  std::string key;
  std::optional<std::string> date, time, from, to, place, lon, lat;
  ClockFlags clock;
  bool no_moon = false;
  ChartFlags chart;
  OutputFlags out;
};

// Noon is taken when only a date is given: the middle of the day the person asked about.
constexpr ClockTime kNoon{12, 0, 0};

// The transit chart's moment and place.
void RunInstant(const TransitsCommand& c, const Settings& settings, const Person& person,
                const Chart& natal) {
  if (c.time && !c.date) throw InputError("--time: give --date with it");
  std::optional<Place> place;
  if (c.place) {
    if (c.lon || c.lat) throw InputError("--place: give a --place or --lon and --lat, not both");
    Atlas atlas(Atlas::DefaultPath());
    place = atlas.Find("--place", *c.place, 1).places.front();
  }
  if ((c.lon != std::nullopt) != (c.lat != std::nullopt))
    throw InputError(fmt::format("{}: missing (a place needs --lon and --lat)", c.lon ? "--lat" : "--lon"));
  // The clock: --zone / --tz, else the zone of --place, else that of the birth place.
  Clock clock = (!c.clock.Given() && place) ? Clock::Zone(TimeZone::Find("--place", place->zone))
                                            : c.clock.ToClock(person);
  int64_t instant = 0;
  if (c.date) {
    CivilDate d = ParseDate("--date", *c.date);
    ClockTime t = c.time ? ParseTime("--time", *c.time) : kNoon;
    instant = clock.Instant(d, t, "--time", c.time.value_or("12:00"));
  } else {
    instant = static_cast<int64_t>(std::time(nullptr));
  }
  std::optional<int> lon, lat;
  std::string place_name, country;
  if (place) {
    lon = ArcMinutes(place->longitude);
    lat = ArcMinutes(place->latitude);
    place_name = place->name;
    country = place->country_code;
  } else if (c.lon) {
    lon = ParseLongitude("--lon", *c.lon);
    lat = ParseLatitude("--lat", *c.lat);
  }
  OutputFlags out = c.out;
  out.Check();
  const AspectSettings chosen = ChosenAspects(out);
  TransitCharts t = CastTransits(person, natal, settings, clock, instant, lon, lat, place_name,
                                 country, chosen);
  const ChartView& tv = t.transits;
  WriteWheels(t.natal, out);

  if (c.out.json) {
    PrintExact(JsonDocument(TransitsJson(t, person)));
    return;
  }
  std::string s = tv.title + "\n";
  for (const std::string& l : tv.lines) s += l + "\n";
  s += BirthLine("Natal chart: born", person) + "\n";
  s += SkySettingsLine(settings) + "\n";
  for (const std::string& w : tv.chart->warnings) s += w + "\n";
  s += "\nTransiting    Position     Motion/day  Natal house\n";
  for (const BodyView& b : tv.bodies) {
    if (b.index > 11) continue;
    s += fmt::format("{:<14}{}  {:>10}  {:>5}\n",
                     std::string(BodyName(b.index)) + (b.retro ? " R" : ""), ShowZodiac(b.lon),
                     ShowSignedDm(b.speed), HouseOf(natal.radix, b.lon));
  }
  s += "\nTransits to the natal chart\n";
  if (t.hits.empty()) s += "(none within orb)\n";
  for (const AspectHit& h : t.hits) s += ShowHit(h, "natal") + "\n";
  Print(s);
}

void RunPeriod(const TransitsCommand& c, const Settings& settings, const Person& person,
               const Chart& natal) {
  CheckPeriodFlags(c.from, c.to, c.date || c.time || c.place || c.lon || c.lat,
                   "--from: a period takes no --date, --time or place", c.out, "an instant");
  Clock clock = c.clock.ToClock(person);
  const PeriodFlagsRead period_flags = ReadPeriodFlags(*c.from, *c.to);
  const CivilDate& d1 = period_flags.from;
  const CivilDate& d2 = period_flags.to;
  const PeriodFields& fields = period_flags.fields;
  TransitPeriod period = FindPeriodTransits(natal, settings, clock, d1, d2, c.no_moon,
                                            PeriodAngles(!c.out.aspects.empty(), ChosenAspects(c.out)),
                                            fields);
  const std::vector<TransitEvent>& events = period.events;
  if (c.out.json) {
    PrintExact(JsonDocument(TransitPeriodJson(period, person, clock, settings)));
    return;
  }
  std::string s = PeriodListingOpening("Exact transits", person, d1, d2, clock, "", settings,
                                       period.warnings, events.size());
  for (const TransitEvent& e : events) {
    s += fmt::format("{}  {:<10} {:<15} natal {:<10} at {}\n", ShowMinute(EventClock(e, clock)),
                     std::string(BodyName(e.body)) + (e.speed < 0 ? " R" : ""),
                     Aspect(e.kind).key, BodyName(e.point), ShowZodiac(e.body_lon));
  }
  Print(s);
}

void Run(const TransitsCommand& c, const GlobalOptions& g) {
  Settings settings = c.chart.ToSettings();
  ChartTable table(g.Table(), Access::kRead);
  RecordBlock block;
  Person person = LoadPerson(table, c.key, &block);
  auto natal = std::make_unique<Chart>(CastChart(block, settings));
  if (c.from || c.to) RunPeriod(c, settings, person, *natal);
  else RunInstant(c, settings, person, *natal);
}

}  // namespace

void AddTransitsCommand(CLI::App& app, const GlobalOptions& global) {
  auto c = std::make_shared<TransitsCommand>();
  CLI::App* cmd = app.add_subcommand(
      "transits",
      "Transits to a natal chart: the sky at an instant (--date, --time; default now) with its "
      "aspects to the natal points, or the exact transits of a period (--from, --to)");
  cmd->add_option("KEY", c->key, "Key of the person in the chart table")->required();
  cmd->add_option("--date", c->date, "Date of the transits, YYYY-MM-DD (default: now)");
  cmd->add_option("--time", c->time, "Local time of the transits, HH:MM (default 12:00)");
  cmd->add_option("--place", c->place,
                  "Place of the transit chart from the atlas (its coordinates and zone; default: "
                  "the birth place)");
  cmd->add_option("--lon", c->lon, "Longitude of the transit chart's place, degrees east positive");
  cmd->add_option("--lat", c->lat, "Latitude of the transit chart's place, degrees north positive");
  cmd->add_option("--from", c->from, "First day of a period, YYYY-MM-DD");
  cmd->add_option("--to", c->to, "Last day of a period, YYYY-MM-DD");
  cmd->add_flag("--no-moon", c->no_moon, "In a period, leave out the transiting Moon");
  c->clock.Add(cmd);
  c->chart.Add(cmd);
  // Their listings show no body's place on the sky.
  c->out.Add(cmd, true, false);
  cmd->footer(
      "At an instant: the transiting Sun .. Pluto and node, the natal house each stands in, and "
      "their aspects to the natal Sun .. node, ascendant and midheaven within orb (the eleven "
      "aspects, or those of --aspects).\n"
      "In a period: every exact aspect of the transiting Sun .. Pluto to the natal points, "
      "to the minute, sorted by time; the major five unless --aspects says otherwise. A "
      "period is at most a century.\n"
      "Instants are read and shown in --tz or --zone, else the zone of --place, else the zone "
      "of the birth place (of the atlas's nearest place; the birth record's offset out at sea).\n" + SettingsHelp());
  cmd->callback([c, &global] { Run(*c, global); });
}

}  // namespace host
