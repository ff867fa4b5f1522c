// orbexa transits: the sky at an instant around a natal chart, with the aspects of the
// transiting bodies to the natal points; or the exact transits of a period.
#include <ctime>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "atlas/atlas.h"
#include "chart_output.h"
#include "commands.h"
#include "errors.h"
#include "forecast_common.h"
#include "json_report.h"
#include "place_birth.h"
#include "settings.h"
#include "transit_search.h"
#include "zodiac.h"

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

SkySettings SkyOf(const Settings& s) {
  SkySettings k;
  k.sidereal = s.sidereal;
  k.mean_node = s.mean_node;
  k.solar_terms = s.solar_terms;
  return k;
}

std::string SettingsNote(const Settings& s) {
  return fmt::format("{} zodiac, {} node, solar terms {}", s.sidereal ? "sidereal" : "tropical",
                     s.mean_node ? "mean" : "true", s.solar_terms ? "on" : "off");
}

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
  LocalClock local = clock.Local(instant);

  Person at = person;
  at.date = local.date;
  at.time = local.time;
  at.zone = static_cast<int>(std::lround(local.reading.offset_seconds / 60.0));
  if (place) {
    at.lon = ArcMinutes(place->longitude);
    at.lat = ArcMinutes(place->latitude);
    at.place = place->name;
    at.country = place->country_code;
  } else if (c.lon) {
    at.lon = ParseLongitude("--lon", *c.lon);
    at.lat = ParseLatitude("--lat", *c.lat);
    at.place.clear();
    at.country.clear();
  }
  at.name = "Transits";
  at.key.clear();
  // The chart needs only the moment and the coordinates; an atlas name may hold letters the
  // chart record's code page lacks ("Łódź"), so the place is shown but not put in the record.
  Person cast = at;
  cast.place.clear();
  cast.country.clear();
  auto sky = std::make_unique<Chart>(CastChart(ToBlock(cast), settings));

  OutputFlags out = c.out;
  out.Check();
  const AspectSettings chosen = ChosenAspects(out);
  std::vector<AspectHit> hits =
      FindCrossAspects(ChartPoints(sky->radix, false), ChartPoints(natal.radix, true), chosen);

  ChartView nv;
  nv.kind = "natal";
  nv.title = PersonTitle(person);
  nv.lines = {BirthLine("Born", person), UniversalTimeLine(natal.radix)};
  nv.person = person;
  nv.chart = &natal;
  nv.aspect_settings = chosen;
  BuildView(&nv);
  ChartView tv;
  tv.kind = "transits";
  tv.title = fmt::format("Transits for {}", PersonTitle(person));
  tv.lines = {BirthLine("At", at), UniversalTimeLine(sky->radix)};
  tv.chart = sky.get();
  tv.aspect_settings = chosen;
  BuildView(&tv);
  // The wheel: the natal chart inside, the transits as the outer ring with their aspects.
  nv.outer = OuterRing{tv.title, tv.lines, tv.bodies, hits};
  WriteWheels(nv, out);

  if (c.out.json) {
    nlohmann::json aspects = nlohmann::json::array();
    for (const AspectHit& h : hits) aspects.push_back(HitJson(h, "transiting", "natal"));
    nlohmann::json j = {{"kind", "transits"},
                        {"person", PersonJson(person)},
                        {"moment", LocalJson(local)},
                        {"clock", clock.Name()},
                        {"natal", ChartJson(nv)},
                        {"transits", ChartJson(tv)},
                        {"aspects", aspects}};
    Print(j.dump(2) + "\n");
    return;
  }
  std::string s = tv.title + "\n";
  for (const std::string& l : tv.lines) s += l + "\n";
  s += BirthLine("Natal chart: born", person) + "\n";
  s += SettingsNote(settings) + "\n\nTransiting    Position     Motion/day  Natal house\n";
  for (const BodyView& b : tv.bodies) {
    if (b.index > 11) continue;
    s += fmt::format("{:<14}{}  {:>10}  {:>5}\n",
                     std::string(BodyName(b.index)) + (b.retro ? " R" : ""), ShowZodiac(b.lon),
                     ShowSignedDm(b.speed), HouseOf(natal.radix, b.lon));
  }
  s += "\nTransits to the natal chart\n";
  if (hits.empty()) s += "(none within orb)\n";
  for (const AspectHit& h : hits) s += ShowHit(h, "natal") + "\n";
  Print(s);
}

void RunPeriod(const TransitsCommand& c, const Settings& settings, const Person& person,
               const Chart& natal) {
  if (!c.from || !c.to)
    throw InputError(fmt::format("{}: missing (a period needs --from and --to)", c.from ? "--to" : "--from"));
  if (c.date || c.time || c.place || c.lon || c.lat)
    throw InputError("--from: a period takes no --date, --time or place");
  if (!c.out.svg.empty() || !c.out.png.empty() || !c.out.pdf.empty())
    throw InputError("--from: a period is a list; its wheel is drawn at an instant (--date)");
  Clock clock = c.clock.ToClock(person);
  CivilDate d1 = ParseDate("--from", *c.from), d2 = ParseDate("--to", *c.to);
  // The period runs from the first day's midnight to the end of the last day, on the clock.
  int64_t start = clock.DayStart(d1), end = clock.DayEnd(d2);
  if (end <= start)
    throw InputError(fmt::format("--to: '{}' is before --from '{}'", *c.to, *c.from));
  TransitQuery q;
  q.from_jd = DayNumberOf(start);
  q.to_jd = DayNumberOf(end);
  if (q.to_jd - q.from_jd > kMostTransitDays)
    throw InputError(fmt::format("--to: '{}' is more than a century after --from '{}'", *c.to, *c.from));
  for (int k = 1; k <= 10; ++k)
    if (!(k == 2 && c.no_moon)) q.bodies.push_back(k);
  for (const AspectPoint& p : ChartPoints(natal.radix, true)) q.targets.push_back({p.body, p.lon});
  // The major five unless --aspects names others: a year of all eleven is a long list.
  AspectSettings chosen = ChosenAspects(c.out);
  for (int k = 0; k < kAspectKinds; ++k)
    if (c.out.aspects.empty() ? Aspect(k).major : chosen.enabled[k])
      q.angles.push_back({k, Aspect(k).angle});
  Sky sky(SkyOf(settings));
  std::vector<TransitEvent> events = FindTransits(sky, q);

  auto natal_lon = [&](int point) {
    for (const TransitTarget& t : q.targets)
      if (t.point == point) return t.lon;
    return 0.0;
  };
  if (c.out.json) {
    nlohmann::json list = nlohmann::json::array();
    for (const TransitEvent& e : events) {
      int64_t minute = NearestMinute(UtcSecondsOf(e.jd));
      list.push_back({{"jd", e.jd},
                      {"julian_day", e.jd + 2415020.0},
                      {"local", LocalJson(clock.Local(minute))},
                      {"transiting", BodyKey(e.body)},
                      {"natal", BodyKey(e.point)},
                      {"aspect", Aspect(e.kind).key},
                      {"angle", e.angle},
                      {"transiting_longitude", e.body_lon},
                      {"natal_longitude", natal_lon(e.point)},
                      {"speed", e.speed},
                      {"retrograde", e.speed < 0}});
    }
    nlohmann::json aspects = nlohmann::json::array();
    for (const TransitAngle& a : q.angles) aspects.push_back(Aspect(a.kind).key);
    nlohmann::json j = {{"kind", "transit period"},
                        {"person", PersonJson(person)},
                        {"from", ShowDate(d1)},
                        {"to", ShowDate(d2)},
                        {"clock", clock.Name()},
                        {"settings", {{"zodiac", settings.sidereal ? "sidereal" : "tropical"},
                                      {"node", settings.mean_node ? "mean" : "true"},
                                      {"solar_terms", settings.solar_terms}}},
                        {"aspects", aspects},
                        {"events", list}};
    Print(j.dump(2) + "\n");
    return;
  }
  std::string s = fmt::format("Exact transits to the natal chart of {}, {} to {}, on the clock of {}\n{}\n\n",
                              PersonTitle(person), ShowDate(d1), ShowDate(d2), clock.Name(),
                              SettingsNote(settings));
  if (events.empty()) s += "(none)\n";
  for (const TransitEvent& e : events) {
    int64_t minute = NearestMinute(UtcSecondsOf(e.jd));
    s += fmt::format("{}  {:<10} {:<15} natal {:<10} at {}\n", ShowMinute(clock.Local(minute)),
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
  c->out.Add(cmd, true);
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
