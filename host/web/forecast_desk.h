// SPDX-License-Identifier: MIT
// The forecasting and relationship charts as the web pages ask for them: a client's solar and
// lunar returns, transits at an instant and in a period, progressions and directions at a date
// and in a period, harmonic charts, the synastry of two clients, and the relationship and meld charts of two to fifteen. The clients come through the Practice (its
// lock over the table); the fields of a request are read by the command line's parsers under
// the form's field names, and the charts are made by the host code the commands call
// (forecast_charts.h), so a page shows what the command shows.
#ifndef HOST_WEB_FORECAST_DESK_H
#define HOST_WEB_FORECAST_DESK_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/forecast/direction_charts.h"
#include "engine/forecast/forecast_charts.h"
#include "engine/techniques/profections.h"
#include "web/form.h"
#include "web/practice.h"

namespace host::web {

// The forecasting pages, by the name in their path (/client/return, ...).
enum class ForecastKind { kReturn, kTransits, kPeriod, kProgress, kSynastry, kRelationship, kMeld,
                          kDirections, kHarmonic, kDirectionPeriod, kProgressPeriod, kProfections };

// The longest transit period a page lists: a year of every body is some 1,800 exact aspects
// (found in a few hundredths of a second), five years some 9,000 rows, about a megabyte of
// page; the command line's century would be a list of 180,000.
constexpr double kMostPageTransitDays = 5 * 365.25 + 1.0;
// The periods of directions and progressions take the command line's century: their exact
// aspects are a few a year (a century of progressions about 500 rows, found in hundredths of a
// second).

// The most keys offered in the list of a second client (the first of the table, in key order);
// any other key can be typed.
constexpr size_t kMostPartnerKeys = 500;

// What one request asked and what was made of it. `fields` holds the page's fields as typed,
// or their defaults (this year, today, the first client's birth place for a meld). When a
// field is refused, its message is in `errors` under the field's name and nothing is made.
struct Forecast {
  ForecastKind kind = ForecastKind::kReturn;
  ChartChoice choice;
  FormValues fields;
  FieldErrors errors;
  std::unique_ptr<ClientChart> client;   // the first client (null: not in the table)
  std::unique_ptr<ClientChart> partner;  // the second, for synastry
  bool made = false;                     // the chart or list below was made

  // A return: its moments (one, or a lunar list), the first's text, its chart when one.
  std::vector<ReturnMoment> returns;
  std::string moment;
  std::optional<ReturnChart> return_chart;
  // Transits at an instant, a period's list, progressions, synastry.
  std::optional<TransitCharts> transits;
  std::optional<TransitPeriod> period;
  std::optional<Clock> clock;  // the clock of the period's instants
  std::optional<Progression> progression;
  std::optional<SynastryCharts> synastry;
  std::optional<DirectionChart> directions;
  // The exact directed or progressed aspects of a period (on `clock`).
  std::optional<DirectionPeriod> direction_period;
  std::optional<ProgressedPeriod> progressed_period;
  // The profections in force on a date.
  std::optional<Profection> profection;
  CivilDate profection_date;
  // A relationship or meld chart, or a harmonic chart of the client.
  std::unique_ptr<Chart> combined;
  std::optional<ChartView> combined_view;

  // The wheel drawn (a bi-wheel where there are two charts); null when there is none (a list).
  const ChartView* Wheel() const;
  nlohmann::json return_place;  // a return's place and clock, as its JSON holds them

  // The JSON download, as the command line prints it with --json (a return chart: with
  // --chart); null when nothing was made.
  nlohmann::json Json() const;
};

class ForecastDesk {
public:
  explicit ForecastDesk(Practice& practice) : practice_(practice) {}

  // Reads the fields of `kind` from the query `q` (key, and the page's own; "with" holds the
  // second client's key, or for a relationship or meld chart 1 to 14 other keys separated by
  // blanks or commas) and makes the chart, cast as `choice` says, when every field passes. InputError for a bad key or house
  // system (as the chart page); every other refusal goes to the field's errors. MachineError
  // when the atlas cannot be read or a search finds nothing.
  Forecast Make(ForecastKind kind, const FormValues& q, const ChartChoice& choice);

  // The keys offered for a second client.
  std::vector<std::string> PartnerKeys();

private:
  Practice& practice_;
};

}  // namespace host::web

#endif
