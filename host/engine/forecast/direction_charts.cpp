// SPDX-License-Identifier: MIT
// Directions and the period listings of the moving charts; see direction_charts.h.
#include "engine/forecast/direction_charts.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/chart/bodies.h"
#include "engine/forecast/progressions.h"
#include "engine/reports/chart_lines.h"
#include "engine/reports/json_report.h"
#include "engine/chart/zodiac.h"
#include "engine/model/day_numbers.h"
#include "engine/sky/era_limits.h"
#include "engine/sky/swiss_sky.h"

namespace host {
namespace {

// The sky a moving chart's period consults: the birth and the progressed days `first` ..
// `last` (day numbers). With Swiss Ephemeris both ends must lie within its files (the fields
// of `f` named, as typed); returned: the theory's era warnings over the birth and those days.
std::vector<std::string> ProgressedSky(const Settings& s, double birth, double first, double last,
                                       const PeriodFields& f) {
  if (s.ephemeris == SkySource::kSwiss) {
    CheckSwissSpan(fmt::format("{} '{}' (its progressed day)", f.from, f.from_text), first + kDayNumberEpoch);
    CheckSwissSpan(fmt::format("{} '{}' (its progressed day)", f.to, f.to_text), last + kDayNumberEpoch);
  }
  return EraWarnings(s.ephemeris, std::min(birth, first) + kDayNumberEpoch,
                     std::max(birth, last) + kDayNumberEpoch);
}

}  // namespace

DirectionChart CastDirections(const Person& person, const Chart& natal, const Settings& s,
                              const Clock& clock, const CivilDate& date, const ClockTime& time,
                              DirectionMethod method, const std::string& time_field,
                              const std::string& time_text, const AspectSettings& aspects) {
  DirectionChart d;
  d.method = method;
  d.target = DayNumberOf(clock.Instant(date, time, time_field, time_text));
  d.target_clock = clock.Local(UtcSecondsOf(d.target));
  const double birth = natal.radix.jd;
  d.age = (d.target - birth) / kDaysPerProgressedYear;
  Sky sky(SkyOf(s));
  d.arc = DirectionArc(sky, method, birth, d.target);
  // The arc's motion over the day, for applying and separating.
  const double rate = DirectionArc(sky, method, birth, d.target + 0.5) - DirectionArc(sky, method, birth, d.target - 0.5);
  d.orb = aspects.directed_orb;
  d.points = DirectedPoints(natal.radix, d.arc);
  d.hits = DirectedAspects(natal.radix, d.arc, rate, aspects, d.orb);

  BuildNatalView(person, natal, aspects, &d.natal);
  OuterRing ring;
  ring.label = fmt::format("Directed to {} ({})", ShowMinute(d.target_clock), DirectionMethodKey(method));
  ring.lines = {fmt::format("Arc {} at age {:.2f}", ShowSignedDm(d.arc), d.age)};
  for (const DirectedPoint& p : d.points) {
    if (p.body == BODY_ASC) ring.asc = p.lon;
    else if (p.body == BODY_MC) ring.mc = p.lon;
    else {
      BodyView b;
      b.index = p.body;
      b.lon = p.lon;
      b.house = HouseOf(natal.radix, p.lon);
      ring.bodies.push_back(b);
    }
  }
  ring.aspects = d.hits;
  d.natal.outer = ring;
  return d;
}

nlohmann::json DirectionsJson(const DirectionChart& d, const Person& person) {
  nlohmann::json points = nlohmann::json::array();
  for (const DirectedPoint& p : d.points) {
    ZodiacPosition z = ToZodiac(p.lon);
    points.push_back({{"body", BodyKey(p.body)}, {"natal_longitude", p.natal}, {"longitude", p.lon},
                      {"sign", SignName(z.sign)}, {"degree", z.degree}, {"minute", z.minute}});
  }
  nlohmann::json aspects = nlohmann::json::array();
  for (const AspectHit& h : d.hits) aspects.push_back(HitJson(h, "directed", "natal"));
  return {{"kind", "directions"},
          {"method", DirectionMethodKey(d.method)},
          {"method_text", DirectionMethodText(d.method)},
          {"person", PersonJson(person)},
          {"date", LocalJson(d.target_clock)},
          {"age_years", d.age},
          {"arc", d.arc},
          {"orb", d.orb},
          {"points", points},
          {"natal", ChartJson(d.natal)},
          {"aspects", aspects}};
}

CivilDate PeriodDay(double jd, const Clock& clock) { return clock.Local(UtcSecondsOf(jd)).date; }

DirectionPeriod FindPeriodDirections(const Chart& natal, const Settings& s, const Clock& clock,
                                     const CivilDate& from, const CivilDate& to,
                                     DirectionMethod method, std::vector<TransitAngle> angles,
                                     const PeriodFields& f) {
  DirectionPeriod p;
  p.method = method;
  p.from = from;
  p.to = to;
  p.clock_name = clock.Name();
  double from_jd = 0, to_jd = 0;
  PeriodBounds(clock, from, to, f, &from_jd, &to_jd);
  p.angles = std::move(angles);
  const double birth = natal.radix.jd;
  // Only the solar arc reads the sky of the progressed days; the rates read the birth alone.
  p.warnings = method == DirectionMethod::kSolarArc
                   ? ProgressedSky(s, birth, ProgressedDay(birth, from_jd), ProgressedDay(birth, to_jd), f)
                   : natal.warnings;
  Sky sky(SkyOf(s));
  p.events = FindDirections(sky, method, natal.radix, from_jd, to_jd, p.angles);
  return p;
}

nlohmann::json DirectionPeriodJson(const DirectionPeriod& p, const Person& person, const Clock& clock,
                                   const Settings& s) {
  nlohmann::json list = nlohmann::json::array();
  for (const DirectionEvent& e : p.events) {
    list.push_back({{"jd", e.jd},
                    {"date", ShowDate(PeriodDay(e.jd, clock))},
                    {"arc", e.arc},
                    {"directed", BodyKey(e.directed)},
                    {"natal", BodyKey(e.natal)},
                    {"aspect", Aspect(e.kind).key},
                    {"angle", e.angle}});
  }
  return {{"kind", "direction period"},
          {"method", DirectionMethodKey(p.method)},
          {"person", PersonJson(person)},
          {"from", ShowDate(p.from)},
          {"to", ShowDate(p.to)},
          {"clock", p.clock_name},
          {"settings", SkySettingsJson(s)},
          {"warnings", p.warnings},
          {"aspects", AngleKeys(p.angles)},
          {"events", list}};
}

ProgressedPeriod FindPeriodProgressions(const Chart& natal, const Settings& s, const Clock& clock,
                                        const CivilDate& from, const CivilDate& to,
                                        std::vector<TransitAngle> angles, const PeriodFields& f) {
  ProgressedPeriod p;
  p.from = from;
  p.to = to;
  p.clock_name = clock.Name();
  double from_jd = 0, to_jd = 0;
  PeriodBounds(clock, from, to, f, &from_jd, &to_jd);
  const double birth = natal.radix.jd;
  TransitQuery q;
  q.from_jd = ProgressedDay(birth, from_jd);
  q.to_jd = ProgressedDay(birth, to_jd);
  for (int k = 1; k <= 10; ++k) q.bodies.push_back(k);
  for (const AspectPoint& pt : ChartPoints(natal.radix, true)) q.targets.push_back({pt.body, pt.lon});
  q.angles = angles;
  p.angles = std::move(angles);
  p.warnings = ProgressedSky(s, birth, q.from_jd, q.to_jd, f);
  Sky sky(SkyOf(s));
  p.events = FindTransits(sky, q);
  // A progressed day stands for a year of life.
  for (TransitEvent& e : p.events) e.jd = birth + (e.jd - birth) * kDaysPerProgressedYear;
  return p;
}

nlohmann::json ProgressedPeriodJson(const ProgressedPeriod& p, const Person& person, const Clock& clock,
                                    const Settings& s) {
  nlohmann::json list = nlohmann::json::array();
  for (const TransitEvent& e : p.events) {
    list.push_back({{"jd", e.jd},
                    {"date", ShowDate(PeriodDay(e.jd, clock))},
                    {"progressed", BodyKey(e.body)},
                    {"natal", BodyKey(e.point)},
                    {"aspect", Aspect(e.kind).key},
                    {"angle", e.angle},
                    {"progressed_longitude", e.body_lon},
                    {"retrograde", e.speed < 0}});
  }
  return {{"kind", "progression period"},
          {"method", kProgressionMethod},
          {"person", PersonJson(person)},
          {"from", ShowDate(p.from)},
          {"to", ShowDate(p.to)},
          {"clock", p.clock_name},
          {"settings", SkySettingsJson(s)},
          {"warnings", p.warnings},
          {"aspects", AngleKeys(p.angles)},
          {"events", list}};
}

}  // namespace host
