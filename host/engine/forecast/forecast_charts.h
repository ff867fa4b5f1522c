// SPDX-License-Identifier: MIT
// The forecasting and relationship charts as the command line and the web pages both make
// them: solar and lunar returns, transits at an instant and in a period, secondary
// progressions, synastry, relationship and meld charts. Each function takes values already
// read by the birth data parsers, casts what it needs through the library and returns the
// charts, views and aspects; printing, wheels and pages are the callers'. Every refusal is an
// InputError naming the field it was given (the flag on the command line, the form field in a
// page) and the value as typed.
#ifndef HOST_FORECAST_CHARTS_H
#define HOST_FORECAST_CHARTS_H

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/chart/chart_cast.h"
#include "engine/practice/chart_table.h"
#include "engine/chart/chart_view.h"
#include "engine/forecast/forecast_common.h"
#include "engine/places/placed_person.h"
#include "engine/forecast/transit_search.h"

namespace host {

// The sky of the charts cast with `s`: the same zodiac, node and solar terms.
SkySettings SkyOf(const Settings& s);
// The natal chart of `person` as the inside of a bi-wheel: kind, title, lines, its bodies and
// aspects (with `aspects`) built.
void BuildNatalView(const Person& person, const Chart& natal, const AspectSettings& aspects,
                    ChartView* nv);

// ---- Solar and lunar returns

// The clock a return is shown on: an offset, or a zone whose offset in force at the return's
// instant is taken.
struct ReturnClock {
  std::optional<TimeZone> zone;
  int fixed = 0;  // minutes east, when there is no zone
};

// The zone of the birth place: that of the atlas place nearest the birth (BirthPlaceClock),
// when its offset at the birth is the record's; else (a record whose offset says otherwise, or
// a birth far from any place) the record's own offset. MachineError when the atlas cannot be
// read.
ReturnClock BirthClock(const Person& p);

// Where a return is cast and on which clock it is shown, as typed (each may be missing): a
// place of the atlas (a relocated return), a country, a zone, coordinates.
struct ReturnPlaceText {
  std::optional<std::string> place, country, zone, lon, lat;
};
struct ReturnPlaceFields {
  std::string place = "--place", zone = "--zone", lon = "--lon", lat = "--lat";
};
struct ReturnPlace {
  std::optional<TypedZone> zone;
  std::optional<int> lon, lat;                 // minutes, east and north positive
  std::optional<std::string> place, country;   // as typed
  std::optional<PlacedBirth> relocated;        // the atlas's place, when it was looked up
  std::string relocated_name;                  // its name as a record holds it
};
// Reads the text by the birth data parsers, and looks the place up in the atlas (opened into
// `*atlas` at the first need) unless the coordinates and the zone are all typed. InputError
// naming the field and the value; MachineError when the atlas cannot be read.
ReturnPlace ReadReturnPlace(const ReturnPlaceText& text, const ReturnPlaceFields& f,
                            std::optional<Atlas>* atlas);
// The clock of the return: the zone typed, else that of the place looked up, else the birth
// place's (BirthClock).
ReturnClock ReturnClockOf(const ReturnPlace& p, const Person& person);
// What the place adds to the return's facts (see ReturnSource): the atlas's place and whether
// the coordinates typed won over it.
BirthSource RelocatedSource(const ReturnPlace& p);
// The person of the return chart: the natal record at the return's moment `m`, cast at the
// place (the birth place where nothing was typed).
Person ReturnPerson(const Person& person, const ReturnMoment& m, const ReturnPlace& p);

// What is asked: a solar return near the birthday of `year`, or `count` lunar returns after
// `after` (count in [1, kMostLunarReturns], see CheckLunarCount).
struct ReturnAsk {
  bool solar = true;
  int year = 0;
  CivilDate after;
  int count = 1;
  bool precess = false;  // move the natal place by the precession since birth
  // The names of the fields in messages: flags, or the fields of a form.
  std::string year_field = "--year", after_field = "--after", count_field = "--count";
};

// InputError "FIELD: 'N' is not a count from 1 to 240" for a count out of range.
void CheckLunarCount(const std::string& field, int count);

// The last day the calendar of the program counts; a return after it cannot be shown.
inline constexpr CivilDate kLastCountedDay{31, 12, 9999};

struct FoundReturns {
  std::vector<ReturnMoment> moments;  // on the clock (the record's whole minutes of offset)
  ZoneReading reading;                // the zone's reading at the one return asked for alone
};

// The returns of `ask` for the natal chart of `person` (cast with the settings the search is
// to use), searched on the clock's offset at noon of the first day searched (the birthday of
// the year, 28 February for a 29 February birthday; or `after`) and shown on the clock.
// InputError naming the year, `after` or the count when a return asked for falls after
// kLastCountedDay; MachineError when a search finds nothing otherwise.
FoundReturns FindReturns(const Chart& natal, const Person& person, const ReturnClock& clock,
                         const ReturnAsk& ask);

// "2025-03-20 22:14:07 UTC-03:00", with " (America/Sao_Paulo, standard time)" on a zone's clock.
std::string ReturnMomentText(const ReturnMoment& m, const ReturnClock& clock,
                             const ZoneReading& reading);

// The facts of the return's place and clock for its header and JSON: `where` (a relocated
// place, or nothing) with the zone's name and reading when the clock is a zone's.
BirthSource ReturnSource(BirthSource where, const ReturnClock& clock, const ZoneReading& reading);

// The JSON of a return's moment alone, and of a list of lunar returns, searched with the
// settings `s`: with the source named ("ephemeris") and the warnings of the theory's eras
// ("warnings", ReturnWarnings).
nlohmann::json ReturnMomentJson(bool solar, const Person& person, const ReturnMoment& m,
                                bool precess, const nlohmann::json& return_place,
                                const Settings& s);
nlohmann::json LunarReturnsJson(const std::vector<ReturnMoment>& list, const Person& person,
                                int count, bool precess, const Settings& s);
// The warnings of the theory's eras from the first moment of `list` to the last (EraWarnings).
std::vector<std::string> ReturnWarnings(const Settings& s, const std::vector<ReturnMoment>& list);
// The lines that follow a return's moment or a list of them in the text output: the
// source ("Ephemeris: the library's theory") and the warnings, each ended by a line feed.
std::string ReturnNotesText(const Settings& s, const std::vector<ReturnMoment>& list);

// The return chart: `at` is the natal record with the return's moment `m` and the place it is
// cast for. The view's kind, title and lines are set; its bodies and aspects are not (BuildView).
struct ReturnChart {
  std::unique_ptr<Chart> chart;
  ChartView view;
};
ReturnChart CastReturnChart(bool solar, const Person& person, const Person& at,
                            const ReturnMoment& m, const BirthSource& where, const Settings& s);

// ---- Transits at an instant

struct TransitCharts {
  LocalClock local;             // the instant on the clock
  std::string clock_name;
  Person at;                    // the transit chart's moment and place
  std::unique_ptr<Chart> sky;   // the transit chart
  std::vector<AspectHit> hits;  // transiting Sun .. node to natal Sun .. node and angles
  ChartView natal;              // the bi-wheel: the natal chart with the transits as its ring
  ChartView transits;           // the transit chart alone
};

// The sky at `instant` (seconds UT) around the natal chart of `person`, cast at the birth place
// or at `lon` / `lat` (arc minutes, both or neither) with `place` and `country` as its texts.
TransitCharts CastTransits(const Person& person, const Chart& natal, const Settings& s,
                           const Clock& clock, int64_t instant, std::optional<int> lon,
                           std::optional<int> lat, const std::string& place,
                           const std::string& country, const AspectSettings& aspects);
nlohmann::json TransitsJson(const TransitCharts& t, const Person& person);

// ---- The exact transits of a period

// The fields a period is asked with, for the messages, and the longest period taken.
struct PeriodFields {
  std::string from, to;            // "--from", "--to"
  std::string from_text, to_text;  // as typed
  double most_days = kMostTransitDays;
  std::string most_said = "a century";  // how the limit is said: "more than a century after"
};

struct TransitPeriod {
  CivilDate from, to;  // the first and last day, on the clock
  std::string clock_name;
  TransitQuery query;
  std::vector<TransitEvent> events;
  // The theory used beyond its documented windows somewhere in the period (EraWarnings).
  std::vector<std::string> warnings;
};

// The aspects a period is searched for: the major five, or those `chosen` enables when the
// aspects were named.
std::vector<TransitAngle> PeriodAngles(bool named, const AspectSettings& chosen);

// The day numbers (UT) of a period of days `from` .. `to` on the clock: from the first day's
// midnight to the end of the last day. InputError naming f.to when the period ends before it
// begins or is longer than f.most_days.
void PeriodBounds(const Clock& clock, const CivilDate& from, const CivilDate& to,
                  const PeriodFields& f, double* from_jd, double* to_jd);

// Every exact aspect of the transiting Sun .. Pluto (without the Moon when `no_moon`) to the
// natal points in the days `from` .. `to` on the clock (midnight to the end of the last day).
// InputError naming f.to when the period ends before it begins or is longer than f.most_days.
TransitPeriod FindPeriodTransits(const Chart& natal, const Settings& s, const Clock& clock,
                                 const CivilDate& from, const CivilDate& to, bool no_moon,
                                 std::vector<TransitAngle> angles, const PeriodFields& f);
// An event's instant to the nearest minute, on the clock.
LocalClock EventClock(const TransitEvent& e, const Clock& clock);
// The settings the moving charts' positions were computed with (the transits, the period
// listings), as a period's JSON "settings" holds them: zodiac, node, solar_terms, ephemeris,
// and the ayanamsa of a sidereal zodiac.
nlohmann::json SkySettingsJson(const Settings& s);
// The aspects a period's search looked for, as its JSON "aspects" lists them: their keys.
nlohmann::json AngleKeys(const std::vector<TransitAngle>& angles);
// The same as the listings' settings line: "tropical zodiac, true node, solar terms on, the
// library's theory" (Swiss Ephemeris: without the solar terms, which are the theory's).
std::string SkySettingsLine(const Settings& s);
nlohmann::json TransitPeriodJson(const TransitPeriod& p, const Person& person, const Clock& clock,
                                 const Settings& s);

// ---- Secondary progressions

extern const char* const kProgressionMethod;

struct Progression {
  double target = 0, birth = 0, progressed = 0;  // day numbers (UT)
  double arc = 0;                                // solar arc in right ascension, degrees
  double age = 0;                                // years
  LocalClock target_clock;                       // the date progressed to, on the clock
  Person at;                                     // the progressed moment at the birth place
  std::unique_ptr<Chart> chart;                  // the progressed chart
  std::vector<AspectHit> hits;                   // progressed to natal, within the
                                                 // progressions' orb (AspectSettings)
  ChartView progressed_view;                     // the progressed chart (bodies and aspects built)
  ChartView natal;                               // the bi-wheel: natal, the progressed ring
};

// The progressions of `person` to `date` `time` on the clock. `date_field` and `date_text`,
// `time_field` and `time_text` name what was typed for the messages (a skipped or repeated
// local time; a date that progresses beyond the years 1 to 9999).
Progression CastProgression(const Person& person, const Chart& natal, const Settings& s,
                            const Clock& clock, const CivilDate& date, const ClockTime& time,
                            const std::string& date_field, const std::string& date_text,
                            const std::string& time_field, const std::string& time_text,
                            const AspectSettings& aspects, bool local_space, bool prime_vertical);
nlohmann::json ProgressionJson(const Progression& p, const Person& person);

// ---- Synastry

struct SynastryCharts {
  std::array<Person, 2> people;
  std::array<std::unique_ptr<Chart>, 2> charts;
  std::array<ChartView, 2> views;  // bodies and aspects built
  std::vector<AspectHit> hits;     // the first's points to the second's
  ChartView wheel;                 // the first inside, the second as the ring
};
// `charts` are the natal charts of `people`, cast with the same settings.
SynastryCharts CastSynastry(std::array<Person, 2> people, std::array<std::unique_ptr<Chart>, 2> charts,
                            const AspectSettings& aspects, bool local_space, bool prime_vertical);
nlohmann::json SynastryJson(const SynastryCharts& s);

// ---- Relationship and meld charts

// "Ana & João"
std::string JoinedNames(const std::vector<std::string>& names);

// The place of a meld chart as typed; each of zone, lon and lat is needed.
struct MeldPlaceText {
  std::optional<std::string> place, country, zone, lon, lat;
};
struct MeldPlaceFields {
  std::string place = "--place", country = "--country", zone = "--zone", lon = "--lon",
              lat = "--lat";
};
// The place read by the birth data parsers; `at` receives it for the chart's texts.
MeldPlace ReadMeldPlace(const MeldPlaceText& text, const MeldPlaceFields& f, Person* at);

// The most people a relationship or meld chart takes (two at the least): the library's group
// object holds fifteen charts.
inline constexpr size_t kMostCombinedPeople = 15;

// The relationship chart (the mean moment at the mean place) or the meld chart (at `place`)
// of the people `keys` of the open table (as typed, UTF-8; 2 to kMostCombinedPeople, counted
// by the caller), cast with `settings`. `names` receives each one's name, or the key where
// the name is empty (UTF-8), in the order of `keys`. Two people go through the two-chart
// object, more through the group object. InputError as LoadPerson (a key not in the table,
// deleted, or one that cannot be a key); MachineError as the table.
std::unique_ptr<Chart> CastCombined(ChartTable& table, const std::vector<std::string>& keys, bool meld,
                                    const MeldPlace& place, const Settings& settings,
                                    std::vector<std::string>* names);

// The view of a relationship or meld chart `result` of the people `names`: kind, title and
// lines (a meld: the place `at`; a relationship: the mean moment and place). Bodies and aspects
// are not built.
ChartView CombinedView(bool meld, const std::vector<std::string>& names, const Chart& result,
                       const Person& at);

}  // namespace host

#endif
