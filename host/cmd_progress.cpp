// orbexa progress: the secondary progressions of a natal chart to a date, with the angles by
// the solar arc in right ascension and the aspects of the progressed chart to the natal one.
#include <cmath>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "chart_output.h"
#include "commands.h"
#include "errors.h"
#include "forecast_common.h"
#include "json_report.h"
#include "progressions.h"
#include "settings.h"
#include "text_report.h"
#include "zodiac.h"

namespace host {
namespace {

struct ProgressCommand {
  std::string key, date;
  std::optional<std::string> time;
  ClockFlags clock;
  ChartFlags chart;
  OutputFlags out;
};

constexpr const char* kMethod =
    "secondary progressions (a day after birth for each tropical year of life, 365.24219 days), "
    "angles by the solar arc in right ascension";

void Run(const ProgressCommand& c, const GlobalOptions& g) {
  Settings settings = c.chart.ToSettings();
  OutputFlags out = c.out;
  out.Check();
  CivilDate date = ParseDate("--date", c.date);
  ClockTime time = c.time ? ParseTime("--time", *c.time) : ClockTime{12, 0, 0};
  ChartTable table(g.Table(), Access::kRead);
  RecordBlock block;
  Person person = LoadPerson(table, c.key, &block);
  auto natal = std::make_unique<Chart>(CastChart(block, settings));
  Clock clock = c.clock.ToClock(person);
  const double target = DayNumberOf(clock.Instant(date, time, "--time", c.time.value_or("12:00")));
  const double birth = natal->radix.jd;
  const double progressed = ProgressedDay(birth, target);

  // The progressed chart is the chart of the progressed instant at the birth place, on the
  // birth zone's clock (to the second: a second of it is six minutes of life).
  Person at = person;
  LocalClock local = Clock::Fixed(person.zone).Local(UtcSecondsOf(progressed));
  if (local.date.year < 1 || local.date.year > 9999)
    throw InputError(fmt::format("--date: '{}' progresses beyond the years 1 to 9999", c.date));
  at.date = local.date;
  at.time = local.time;
  auto chart = std::make_unique<Chart>(CastChart(ToBlock(at), settings));
  const double arc = ProgressAngles(natal->radix, &chart->radix, &chart->defaults);
  // The host's whole-sign cusps and night part of fortune follow the moved angles (the
  // planets already carry the solar terms).
  Settings after = settings;
  after.solar_terms = false;
  ApplyHostSettings(&chart->radix, &chart->defaults, after);
  chart->houses_fell_back = false;

  std::vector<AspectHit> hits = FindCrossAspects(ChartPoints(chart->radix, true),
                                                 ChartPoints(natal->radix, true), ChosenAspects(out));
  const double age = (target - birth) / kDaysPerProgressedYear;
  LocalClock target_clock = clock.Local(UtcSecondsOf(target));

  ChartView view;
  view.kind = "progressed";
  view.title = fmt::format("Progressions of {}", PersonTitle(person));
  view.lines = {fmt::format("Progressed to {} (age {:.2f} years): the chart of {} {} {}",
                            ShowMinute(target_clock), age, ShowDate(at.date), ShowTime(at.time),
                            ShowZone(at.zone)),
                fmt::format("Angles moved by the solar arc in right ascension, {}", ShowSignedDm(arc)),
                BirthLine("Natal chart: born", person)};
  view.person = person;
  view.chart = chart.get();
  view.local_space = out.local_space;
  view.prime_vertical = out.prime_vertical;
  view.aspect_settings = ChosenAspects(out);
  BuildView(&view);
  ChartView nv;
  nv.kind = "natal";
  nv.title = PersonTitle(person);
  nv.lines = {BirthLine("Born", person), UniversalTimeLine(natal->radix)};
  nv.person = person;
  nv.chart = natal.get();
  nv.aspect_settings = view.aspect_settings;
  BuildView(&nv);
  // The wheel: the natal chart inside, the progressed one as the outer ring.
  nv.outer = OuterRing{view.title, view.lines, view.bodies, hits};
  const double pasc = view.chart->radix.asc, pmc = view.chart->radix.mc;
  nv.outer->asc = pasc;
  nv.outer->mc = pmc;
  WriteWheels(nv, out);

  if (out.json) {
    nlohmann::json aspects = nlohmann::json::array();
    for (const AspectHit& h : hits) aspects.push_back(HitJson(h, "progressed", "natal"));
    nlohmann::json j = {{"kind", "progressions"},
                        {"method", kMethod},
                        {"person", PersonJson(person)},
                        {"date", LocalJson(target_clock)},
                        {"age_years", age},
                        {"progressed_jd", progressed},
                        {"progressed_moment", {{"date", ShowDate(at.date)},
                                               {"time", ShowTime(at.time)},
                                               {"zone", ZoneText(at.zone)}}},
                        {"solar_arc_ra", arc},
                        {"progressed", ChartJson(view)},
                        {"natal", ChartJson(nv)},
                        {"aspects", aspects}};
    Print(j.dump(2) + "\n");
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
  cmd->add_option("--date", c->date, "Date to progress to, YYYY-MM-DD")->required();
  cmd->add_option("--time", c->time,
                  "Local time of that date, HH:MM (default 12:00), on the clock of --tz or --zone, "
                  "else of the birth place");
  c->clock.Add(cmd);
  c->chart.Add(cmd);
  c->out.Add(cmd, true);
  cmd->footer(std::string("Method: ") + kMethod +
              ": the progressed midheaven's right ascension is the natal one plus the arc the "
              "progressed Sun has moved in right ascension; the ascendant and the cusps follow "
              "from it at the birth latitude. The other bodies are those of the progressed "
              "day.\n" + SettingsHelp());
  cmd->callback([c, &global] { Run(*c, global); });
}

}  // namespace host
