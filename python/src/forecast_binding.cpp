// SPDX-License-Identifier: MIT
// Returns, transits, progressions, synastry, relationship and meld charts of natal charts cast
// in Python, as the command line makes them of people of the table.
#include <array>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <pybind11/stl.h>

#include "engine/forecast/forecast_charts.h"
#include "engine/forecast/forecast_common.h"
#include "engine/reports/json_report.h"
#include "engine/text/errors.h"
#include "engine/text/text_codec.h"
#include "python/src/bindings.h"
#include "python/src/native_atlas.h"

namespace py = pybind11;

namespace orbexa_python {
namespace {

using Text = std::optional<std::string>;

// The natal chart as the derived chart needs it: cast with the options given, or as it was.
struct Natal {
  const CastResult* cast;
  std::unique_ptr<host::Chart> recast;
  ChartOptions options;
  const host::Chart& chart() const { return recast ? *recast : *cast->chart; }
  const host::Person& person() const { return *cast->person; }
};

Natal NatalFor(const CastResult& c, const py::dict& options) {
  if (!c.person || !c.block)
    throw host::InputError("natal: a natal chart is needed (orbexa.chart or Table.chart)");
  Natal n{&c, nullptr, c.options};
  bool any = false;
  for (auto item : options) any |= !item.second.is_none();
  if (any) {
    n.options = ReadChartOptions(options);
    n.recast = std::make_unique<host::Chart>(host::CastChart(*c.block, n.options.settings));
  }
  return n;
}

// zone= (a fixed offset) or tz= (a zone of the tz database), else the birth place's clock.
host::Clock ClockOf(const Text& zone, const Text& tz, const host::Person& person) {
  if (zone && tz) throw host::InputError("tz: give zone or tz, not both");
  if (tz) return host::Clock::Zone(host::TimeZone::Find("tz", *tz));
  if (zone) return host::Clock::Fixed(host::ParseZone("zone", *zone));
  return host::BirthPlaceClock(person);
}

template <typename Owner>
std::unique_ptr<CastResult> Shown(std::shared_ptr<Owner> owner, const host::ChartView& view,
                                  nlohmann::json json, const ChartOptions& options) {
  auto r = std::make_unique<CastResult>();
  r->view = view;
  r->json = std::move(json);
  r->options = options;
  r->kept = std::move(owner);
  return r;
}

py::object Return(const CastResult& natal_cast, bool solar, const std::string& when, int count,
                  const Text& place, const Text& country, const Text& zone, const Text& lon,
                  const Text& lat, bool precess, bool chart, const py::dict& options) {
  int year = 0;
  host::CivilDate after;
  if (solar) {
    year = host::ParseYear("year", when);
  } else {
    after = host::ParseDate("after", when);
    host::CheckLunarCount("count", count);
    if (count != 1 && chart) throw host::InputError("count: a list of returns has no chart");
  }
  Natal natal = NatalFor(natal_cast, options);
  std::optional<host::Atlas> atlas;
  host::ReturnPlaceFields fields;
  fields.place = "place", fields.zone = "zone", fields.lon = "lon", fields.lat = "lat";
  const host::ReturnPlace where =
      host::ReadReturnPlace(host::ReturnPlaceText{place, country, zone, lon, lat}, fields, &atlas);
  const host::Person& person = natal.person();
  const host::ReturnClock clock = host::ReturnClockOf(where, person);
  host::ReturnAsk ask;
  ask.solar = solar;
  ask.year = year;
  ask.after = after;
  ask.count = solar ? 1 : count;
  ask.precess = precess;
  const host::FoundReturns found = host::FindReturns(natal.chart(), person, clock, ask);
  if (!solar && count != 1)
    return py::str(DocumentText(host::LunarReturnsJson(found.moments, person, count, precess, natal.options.settings)));
  const host::ReturnMoment& m = found.moments.front();
  host::BirthSource source = host::ReturnSource(host::RelocatedSource(where), clock, found.reading);
  nlohmann::json facts = host::BirthSourceJson(source);
  if (!chart) return py::str(DocumentText(host::ReturnMomentJson(solar, person, m, precess, facts, natal.options.settings)));
  const host::Person at = host::ReturnPerson(person, m, where);
  auto rc = std::make_shared<host::ReturnChart>(
      host::CastReturnChart(solar, person, at, m, source, natal.options.settings));
  auto r = std::make_unique<CastResult>();
  r->options = natal.options;
  r->view = rc->view;
  r->kept = rc;
  FinishCast(r.get(), facts.empty() ? nlohmann::json::object()
                                    : nlohmann::json{{"return_place", facts}});
  return py::cast(std::move(r));
}

std::unique_ptr<CastResult> Transits(const CastResult& natal_cast, const Text& date,
                                     const Text& time, const Text& zone, const Text& tz,
                                     const Text& place, const Text& lon, const Text& lat,
                                     const py::dict& options) {
  Natal natal = NatalFor(natal_cast, options);
  const host::Person& person = natal.person();
  if (time && !date) throw host::InputError("time: give date with it");
  std::optional<host::Place> found;
  if (place) {
    if (lon || lat) throw host::InputError("place: give a place or lon and lat, not both");
    found = SharedAtlas().Find("place", *place, 1).places.front();
  }
  if (lon.has_value() != lat.has_value())
    throw host::InputError(fmt::format("{}: missing (a place needs lon and lat)", lon ? "lat" : "lon"));
  host::Clock clock = (!zone && !tz && found)
                          ? host::Clock::Zone(host::TimeZone::Find("place", found->zone))
                          : ClockOf(zone, tz, person);
  int64_t instant = 0;
  if (date) {
    const host::CivilDate d = host::ParseDate("date", *date);
    // Noon when only a date is given, as the command line takes it.
    const host::ClockTime t = time ? host::ParseTime("time", *time) : host::ClockTime{12, 0, 0};
    instant = clock.Instant(d, t, "time", time.value_or("12:00"));
  } else {
    instant = static_cast<int64_t>(std::time(nullptr));
  }
  std::optional<int> at_lon, at_lat;
  std::string place_name, country;
  if (found) {
    at_lon = host::ArcMinutes(found->longitude);
    at_lat = host::ArcMinutes(found->latitude);
    place_name = found->name;
    country = found->country_code;
  } else if (lon) {
    at_lon = host::ParseLongitude("lon", *lon);
    at_lat = host::ParseLatitude("lat", *lat);
  }
  auto t = std::make_shared<host::TransitCharts>(
      host::CastTransits(person, natal.chart(), natal.options.settings, clock, instant, at_lon,
                         at_lat, place_name, country, natal.options.aspects));
  nlohmann::json json = host::TransitsJson(*t, person);
  auto keep = std::make_shared<std::pair<Natal, std::shared_ptr<host::TransitCharts>>>(
      std::move(natal), t);
  return Shown(keep, t->natal, std::move(json), keep->first.options);
}

std::string TransitPeriod(const CastResult& natal_cast, const std::string& from,
                          const std::string& to, const Text& zone, const Text& tz, bool no_moon,
                          const py::dict& options) {
  Natal natal = NatalFor(natal_cast, options);
  const host::Person& person = natal.person();
  const host::Clock clock = ClockOf(zone, tz, person);
  const host::CivilDate d1 = host::ParseDate("from", from), d2 = host::ParseDate("to", to);
  host::PeriodFields fields;
  fields.from = "from";
  fields.to = "to";
  fields.from_text = from;
  fields.to_text = to;
  const bool named = options.contains("aspects") && !options["aspects"].is_none();
  const host::TransitPeriod period = host::FindPeriodTransits(
      natal.chart(), natal.options.settings, clock, d1, d2, no_moon,
      host::PeriodAngles(named, natal.options.aspects), fields);
  return DocumentText(host::TransitPeriodJson(period, person, clock, natal.options.settings));
}

std::unique_ptr<CastResult> Progressions(const CastResult& natal_cast, const std::string& date,
                                         const Text& time, const Text& zone, const Text& tz,
                                         const py::dict& options) {
  Natal natal = NatalFor(natal_cast, options);
  const host::Person& person = natal.person();
  const host::CivilDate d = host::ParseDate("date", date);
  const host::ClockTime t = time ? host::ParseTime("time", *time) : host::ClockTime{12, 0, 0};
  const host::Clock clock = ClockOf(zone, tz, person);
  auto p = std::make_shared<host::Progression>(host::CastProgression(
      person, natal.chart(), natal.options.settings, clock, d, t, "date", date, "time",
      time.value_or("12:00"), natal.options.aspects, natal.options.local_space,
      natal.options.prime_vertical));
  nlohmann::json json = host::ProgressionJson(*p, person);
  auto keep = std::make_shared<std::pair<Natal, std::shared_ptr<host::Progression>>>(std::move(natal), p);
  return Shown(keep, p->natal, std::move(json), keep->first.options);
}

// Both natal charts cast anew with one set of options (those given, else the first's).
std::array<std::unique_ptr<host::Chart>, 2> CastPair(const CastResult& a, const CastResult& b,
                                                     const py::dict& options, ChartOptions* o) {
  Natal first = NatalFor(a, options);
  NatalFor(b, py::dict());  // checks that it is a natal chart
  *o = first.options;
  return {std::make_unique<host::Chart>(host::CastChart(*a.block, o->settings)),
          std::make_unique<host::Chart>(host::CastChart(*b.block, o->settings))};
}

std::unique_ptr<CastResult> Synastry(const CastResult& a, const CastResult& b,
                                     const py::dict& options) {
  ChartOptions o;
  auto charts = CastPair(a, b, options, &o);
  auto syn = std::make_shared<host::SynastryCharts>(host::CastSynastry(
      {*a.person, *b.person}, std::move(charts), o.aspects, o.local_space, o.prime_vertical));
  nlohmann::json json = host::SynastryJson(*syn);
  return Shown(syn, syn->wheel, std::move(json), o);
}

std::string NameOf(const host::Person& p) { return p.name.empty() ? p.key : p.name; }

std::unique_ptr<CastResult> Combined(const CastResult& a, const CastResult& b, bool meld,
                                     const Text& place, const Text& country, const Text& zone,
                                     const Text& lon, const Text& lat, const py::dict& options) {
  host::MeldPlace where;
  host::Person at;
  if (meld) {
    host::MeldPlaceFields f;
    f.place = "place", f.country = "country", f.zone = "zone", f.lon = "lon", f.lat = "lat";
    where = host::ReadMeldPlace(host::MeldPlaceText{place, country, zone, lon, lat}, f, &at);
  }
  ChartOptions o;
  auto charts = CastPair(a, b, options, &o);
  auto result = std::make_unique<CastResult>();
  result->options = o;
  result->chart = std::make_unique<host::Chart>(
      meld ? host::Meld(*charts[0], *charts[1], where, o.settings)
           : host::Relationship(*charts[0], *charts[1], o.settings));
  result->view = host::CombinedView(meld, {NameOf(*a.person), NameOf(*b.person)}, *result->chart, at);
  result->view.chart = result->chart.get();
  FinishCast(result.get(), nlohmann::json::object());
  return result;
}

}  // namespace

// Two to fifteen people of a table, as `orbexa relationship|meld KEY KEY ...` casts them.
std::unique_ptr<CastResult> TableCombined(host::ChartTable& table, const std::vector<std::string>& keys,
                                          bool meld, const host::MeldPlaceText& place_text,
                                          const ChartOptions& o) {
  if (keys.size() < 2 || keys.size() > host::kMostCombinedPeople)
    throw host::InputError(fmt::format("keys: {} keys given; give 2 to {}", keys.size(),
                                       host::kMostCombinedPeople));
  for (const std::string& k : keys) host::ToTableKey("key", k);
  host::MeldPlace where;
  host::Person at;
  if (meld) {
    host::MeldPlaceFields f;
    f.place = "place", f.country = "country", f.zone = "zone", f.lon = "lon", f.lat = "lat";
    where = host::ReadMeldPlace(place_text, f, &at);
  }
  std::vector<std::string> names;
  auto result = std::make_unique<CastResult>();
  result->options = o;
  result->chart = host::CastCombined(table, keys, meld, where, o.settings, &names);
  result->view = host::CombinedView(meld, names, *result->chart, at);
  result->view.chart = result->chart.get();
  FinishCast(result.get(), nlohmann::json::object());
  return result;
}

void AddForecast(py::module_& m) {
  m.def("solar_return", [](const CastResult& natal, const std::string& year, const Text& place,
                           const Text& country, const Text& zone, const Text& lon,
                           const Text& lat, bool precess, bool chart, const py::dict& options) {
          return Return(natal, true, year, 1, place, country, zone, lon, lat, precess, chart, options);
        });
  m.def("lunar_return", [](const CastResult& natal, const std::string& after, int count,
                           const Text& place, const Text& country, const Text& zone,
                           const Text& lon, const Text& lat, bool precess, bool chart,
                           const py::dict& options) {
          return Return(natal, false, after, count, place, country, zone, lon, lat, precess, chart,
                        options);
        });
  // The ring of the transits and of the progressions is drawn around the natal chart itself.
  m.def("transits", &Transits, py::keep_alive<0, 1>());
  m.def("transit_period", &TransitPeriod);
  m.def("progressions", &Progressions, py::keep_alive<0, 1>());
  m.def("synastry", &Synastry);
  m.def("combined", &Combined);
}

}  // namespace orbexa_python
