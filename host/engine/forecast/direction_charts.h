// SPDX-License-Identifier: MIT
// Directions and the period listings of the moving charts as the command line and the web pages
// both make them: the directed points at a date with their aspects to the natal chart; every
// exact directed aspect of a period; every exact progressed aspect of a period. Printing,
// wheels and pages are the callers'. Refusals are InputErrors naming the field given.
#ifndef HOST_FORECAST_DIRECTION_CHARTS_H
#define HOST_FORECAST_DIRECTION_CHARTS_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/forecast/directions.h"
#include "engine/forecast/forecast_charts.h"

namespace host {

struct DirectionChart {
  DirectionMethod method = DirectionMethod::kSolarArc;
  double target = 0;              // the date directed to, day number (UT)
  double age = 0;                 // years (tropical) since birth
  double arc = 0;                 // degrees
  double orb = 0;                 // the directions' orb, degrees
  LocalClock target_clock;        // the date directed to, on the clock
  std::vector<DirectedPoint> points;
  std::vector<AspectHit> hits;    // directed (a) to natal (b), within `orb`
  ChartView natal;                // the bi-wheel: natal, the directed points as the ring
};

// The directions of the natal chart `natal` of `person` (cast with `s`) to `date` `time` on the
// clock by `method`; `time_field` and `time_text` name what was typed (a skipped local time).
// The orb is aspects.directed_orb, the kinds those `aspects` enables.
DirectionChart CastDirections(const Person& person, const Chart& natal, const Settings& s,
                              const Clock& clock, const CivilDate& date, const ClockTime& time,
                              DirectionMethod method, const std::string& time_field,
                              const std::string& time_text, const AspectSettings& aspects);
nlohmann::json DirectionsJson(const DirectionChart& d, const Person& person);

// The day on the clock of an exact directed or progressed aspect at day number `jd` (UT): the
// listings time them to the day.
CivilDate PeriodDay(double jd, const Clock& clock);

struct DirectionPeriod {
  DirectionMethod method = DirectionMethod::kSolarArc;
  CivilDate from, to;
  std::string clock_name;
  std::vector<TransitAngle> angles;
  std::vector<DirectionEvent> events;
  // The theory used beyond its documented windows (EraWarnings) on the days the arc was
  // computed from: the birth and, for the solar arc, the progressed days of the period.
  std::vector<std::string> warnings;
};
// Every exact directed aspect in the days `from` .. `to` on the clock (PeriodBounds' limits).
// With Swiss Ephemeris and the solar arc, InputError naming f.from or f.to when the progressed
// day of the period's first or last day lies beyond the files (CheckSwissSpan).
DirectionPeriod FindPeriodDirections(const Chart& natal, const Settings& s, const Clock& clock,
                                     const CivilDate& from, const CivilDate& to,
                                     DirectionMethod method, std::vector<TransitAngle> angles,
                                     const PeriodFields& f);
// The period's JSON; `s` the settings the natal chart was cast with (SkySettingsJson).
nlohmann::json DirectionPeriodJson(const DirectionPeriod& p, const Person& person, const Clock& clock,
                                   const Settings& s);

// Every exact aspect of the progressed Sun .. Pluto to the natal points (Sun .. node and the
// angles) in the days `from` .. `to` on the clock: the exact transits (transit_search.h) of the
// progressed days that the period maps to, each event's instant (TransitEvent::jd) mapped back
// to the day of life it stands for. Limits as PeriodBounds; with Swiss Ephemeris, InputError
// naming f.from or f.to when the progressed day of the first or last day lies beyond the files.
struct ProgressedPeriod {
  CivilDate from, to;
  std::string clock_name;
  std::vector<TransitAngle> angles;
  std::vector<TransitEvent> events;  // jd: the date of life (UT); body_lon, speed: progressed
  // The theory used beyond its documented windows from the birth to the last progressed day.
  std::vector<std::string> warnings;
};
ProgressedPeriod FindPeriodProgressions(const Chart& natal, const Settings& s, const Clock& clock,
                                        const CivilDate& from, const CivilDate& to,
                                        std::vector<TransitAngle> angles, const PeriodFields& f);
// The period's JSON; `s` as DirectionPeriodJson.
nlohmann::json ProgressedPeriodJson(const ProgressedPeriod& p, const Person& person, const Clock& clock,
                                    const Settings& s);

}  // namespace host

#endif
