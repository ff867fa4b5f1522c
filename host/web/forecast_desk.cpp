// SPDX-License-Identifier: MIT
// The forecasting charts behind the web pages; see forecast_desk.h.
#include "web/forecast_desk.h"

#include <charconv>
#include <ctime>
#include <initializer_list>

#include <fmt/format.h>

#include "engine/model/birth_data.h"
#include "engine/chart/settings.h"
#include "engine/reports/chart_lines.h"
#include "engine/text/errors.h"
#include "engine/reports/json_report.h"
#include "engine/reports/technique_reports.h"
#include "engine/text/text_codec.h"
#include "engine/techniques/harmonics.h"
#include "engine/zones/time_zone.h"

namespace host::web {
namespace {

// The period a page offers first: the next three months of transits, the next ten years of
// directions and progressions (which make a few exact aspects a year).
constexpr int64_t kFirstPeriodDays = 91;
constexpr int64_t kFirstLifePeriodDays = 3653;
constexpr int64_t kSecondsPerDay = 86400;

CivilDate TodayPlus(int64_t days) {
  return UniversalClock(static_cast<int64_t>(std::time(nullptr)) + days * kSecondsPerDay).date;
}

// The value of field `name` as typed, or `fallback` when the request leaves it out or empty;
// kept in `f->fields` for the page's form.
std::string FieldOr(Forecast* f, const FormValues& q, const char* name, const std::string& fallback) {
  std::string v = Value(q, name);
  if (v.empty()) v = fallback;
  f->fields[name] = v;
  return v;
}

// A refusal goes beside the field its message names ("to: ..."), else beside `fields`' first.
void Refuse(FieldErrors* errors, const InputError& e, std::initializer_list<const char*> fields) {
  const std::string what = e.what();
  for (const char* name : fields) {
    if (what.rfind(std::string(name) + ":", 0) == 0) {
      (*errors)[name] = what;
      return;
    }
  }
  (*errors)[*fields.begin()] = what;
}

template <typename Fn>
void Checked(FieldErrors* errors, const char* field, const Fn& fn) {
  try {
    fn();
  } catch (const InputError& e) {
    (*errors)[field] = e.what();
  }
}

int ParseCount(const std::string& field, const std::string& text) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size())
    throw InputError(fmt::format("{}: '{}' is not a count from 1 to {}", field, text, kMostLunarReturns));
  CheckLunarCount(field, n);
  return n;
}

void MakeReturn(Forecast* f, Practice& practice, const FormValues& q, const AspectSettings& aspects) {
  const Person& person = f->client->person;
  const Chart& natal = *f->client->chart;
  ReturnAsk ask;
  const std::string kind = FieldOr(f, q, "kind", "solar");
  ask.solar = kind == "solar";
  if (kind != "solar" && kind != "lunar")
    f->errors["kind"] = fmt::format("kind: '{}' is neither solar nor lunar", kind);
  ask.precess = Value(q, "precess") == "1";
  f->fields["precess"] = ask.precess ? "1" : "";
  if (ask.solar) {
    const std::string year = FieldOr(f, q, "year", std::to_string(TodayPlus(0).year));
    Checked(&f->errors, "year", [&] { ask.year = ParseYear("year", year); });
  } else {
    const std::string after = FieldOr(f, q, "after", ShowDate(TodayPlus(0)));
    const std::string count = FieldOr(f, q, "count", "1");
    Checked(&f->errors, "after", [&] { ask.after = ParseDate("after", after); });
    Checked(&f->errors, "count", [&] { ask.count = ParseCount("count", count); });
  }
  // A relocated return: cast at a place of the atlas, on its zone's clock.
  const std::string place_text = FieldOr(f, q, "place", "");
  ReturnPlace place;
  if (!place_text.empty()) {
    Checked(&f->errors, "place", [&] {
      place = practice.ReturnPlaceOf(ReturnPlaceText{place_text, {}, {}, {}, {}},
                                     ReturnPlaceFields{"place", "zone", "lon", "lat"});
    });
  }
  if (!f->errors.empty()) return;
  const ReturnClock clock = ReturnClockOf(place, person);
  ask.year_field = "year";
  ask.after_field = "after";
  ask.count_field = "count";
  FoundReturns found;
  try {
    found = FindReturns(natal, person, clock, ask);
  } catch (const InputError& e) {
    Refuse(&f->errors, e, {ask.solar ? "year" : "after", "count"});
    return;
  }
  f->returns = found.moments;
  f->made = true;
  if (!ask.solar && ask.count != 1) return;
  const ReturnMoment& m = f->returns.front();
  f->moment = ReturnMomentText(m, clock, found.reading);
  const BirthSource where = ReturnSource(RelocatedSource(place), clock, found.reading);
  const Person at = ReturnPerson(person, m, place);
  f->return_chart = CastReturnChart(ask.solar, person, at, m, where, natal.settings);
  ChartView& view = f->return_chart->view;
  view.aspect_settings = aspects;
  BuildView(&view);
  f->return_place = BirthSourceJson(where);
}

// The date and local time of transits or progressions: today at noon unless typed.
struct MomentFields {
  std::string date_text, time_text;
  CivilDate date;
  ClockTime time;
};
MomentFields ReadMoment(Forecast* f, const FormValues& q) {
  MomentFields m;
  m.date_text = FieldOr(f, q, "date", ShowDate(TodayPlus(0)));
  m.time_text = FieldOr(f, q, "time", "12:00");
  Checked(&f->errors, "date", [&] { m.date = ParseDate("date", m.date_text); });
  Checked(&f->errors, "time", [&] { m.time = ParseTime("time", m.time_text); });
  return m;
}

void MakeTransits(Forecast* f, const FormValues& q, const AspectSettings& aspects) {
  const Person& person = f->client->person;
  const MomentFields m = ReadMoment(f, q);
  if (!f->errors.empty()) return;
  const Clock clock = BirthPlaceClock(person);
  int64_t instant = 0;
  Checked(&f->errors, "time", [&] { instant = clock.Instant(m.date, m.time, "time", m.time_text); });
  if (!f->errors.empty()) return;
  f->transits = CastTransits(person, *f->client->chart, f->client->chart->settings, clock, instant,
                             std::nullopt, std::nullopt, "", "", aspects);
  f->made = true;
}

// The first and the last day of a period as typed (today and `days` - 1 days on unless typed),
// each refused beside its field; the limit of its length `most_days`, said `most_said`.
struct PeriodAsk {
  CivilDate from, to;
  PeriodFields fields;
};
std::optional<PeriodAsk> ReadPeriod(Forecast* f, const FormValues& q, int64_t days,
                                    const PeriodFields& limit) {
  PeriodAsk ask;
  ask.fields = limit;
  ask.fields.from = "from";
  ask.fields.to = "to";
  ask.fields.from_text = FieldOr(f, q, "from", ShowDate(TodayPlus(0)));
  ask.fields.to_text = FieldOr(f, q, "to", ShowDate(TodayPlus(days - 1)));
  Checked(&f->errors, "from", [&] { ask.from = ParseDate("from", ask.fields.from_text); });
  Checked(&f->errors, "to", [&] { ask.to = ParseDate("to", ask.fields.to_text); });
  if (!f->errors.empty()) return std::nullopt;
  return ask;
}

void MakePeriod(Forecast* f, const FormValues& q, const AspectSettings& aspects) {
  const Person& person = f->client->person;
  const bool no_moon = Value(q, "no_moon") == "1";
  PeriodFields limit;
  limit.most_days = kMostPageTransitDays;
  limit.most_said = "five years";
  const std::optional<PeriodAsk> ask = ReadPeriod(f, q, kFirstPeriodDays, limit);
  f->fields["no_moon"] = no_moon ? "1" : "";
  if (!ask) return;
  f->clock = BirthPlaceClock(person);
  const Settings& s = f->client->chart->settings;
  try {
    f->period = FindPeriodTransits(*f->client->chart, s, *f->clock, ask->from, ask->to, no_moon,
                                   PeriodAngles(false, aspects), ask->fields);
  } catch (const InputError& e) {
    Refuse(&f->errors, e, {"to", "from"});
    return;
  }
  f->made = true;
}

// Every exact directed aspect of a period, as `directions KEY --from --to [--method]` lists it.
void MakeDirectionPeriod(Forecast* f, const FormValues& q, const AspectSettings& aspects) {
  const Person& person = f->client->person;
  const std::optional<PeriodAsk> ask = ReadPeriod(f, q, kFirstLifePeriodDays, PeriodFields{});
  DirectionMethod method = DirectionMethod::kSolarArc;
  const std::string method_text = FieldOr(f, q, "method", "solar-arc");
  Checked(&f->errors, "method", [&] { method = DirectionMethodOf("method", method_text); });
  if (!ask || !f->errors.empty()) return;
  f->clock = BirthPlaceClock(person);
  try {
    f->direction_period = FindPeriodDirections(*f->client->chart, f->client->chart->settings, *f->clock,
                                               ask->from, ask->to, method, PeriodAngles(false, aspects),
                                               ask->fields);
  } catch (const InputError& e) {
    Refuse(&f->errors, e, {"to", "from"});
    return;
  }
  f->made = true;
}

// Every exact progressed aspect of a period, as `progress KEY --from --to` lists it.
void MakeProgressPeriod(Forecast* f, const FormValues& q, const AspectSettings& aspects) {
  const Person& person = f->client->person;
  const std::optional<PeriodAsk> ask = ReadPeriod(f, q, kFirstLifePeriodDays, PeriodFields{});
  if (!ask) return;
  f->clock = BirthPlaceClock(person);
  try {
    f->progressed_period = FindPeriodProgressions(*f->client->chart, f->client->chart->settings, *f->clock,
                                                  ask->from, ask->to, PeriodAngles(false, aspects),
                                                  ask->fields);
  } catch (const InputError& e) {
    Refuse(&f->errors, e, {"to", "from"});
    return;
  }
  f->made = true;
}

void MakeProgress(Forecast* f, const FormValues& q, const AspectSettings& aspects) {
  const Person& person = f->client->person;
  const MomentFields m = ReadMoment(f, q);
  if (!f->errors.empty()) return;
  try {
    f->progression = CastProgression(person, *f->client->chart, f->client->chart->settings,
                                     BirthPlaceClock(person), m.date, m.time, "date", m.date_text,
                                     "time", m.time_text, aspects, false, false);
  } catch (const InputError& e) {
    Refuse(&f->errors, e, {"date", "time"});
    return;
  }
  f->made = true;
}

void MakeDirections(Forecast* f, const FormValues& q, const AspectSettings& aspects) {
  const Person& person = f->client->person;
  const MomentFields m = ReadMoment(f, q);
  DirectionMethod method = DirectionMethod::kSolarArc;
  const std::string method_text = FieldOr(f, q, "method", "solar-arc");
  Checked(&f->errors, "method", [&] { method = DirectionMethodOf("method", method_text); });
  if (!f->errors.empty()) return;
  try {
    f->directions = CastDirections(person, *f->client->chart, f->client->chart->settings,
                                   BirthPlaceClock(person), m.date, m.time, method, "time",
                                   m.time_text, aspects);
  } catch (const InputError& e) {
    Refuse(&f->errors, e, {"date", "time"});
    return;
  }
  f->made = true;
}

// The profections of the client on a date (today unless typed), as `profections KEY --date D`.
void MakeProfections(Forecast* f, const FormValues& q) {
  const Person& person = f->client->person;
  const std::string text = FieldOr(f, q, "date", ShowDate(TodayPlus(0)));
  Checked(&f->errors, "date", [&] {
    f->profection_date = ParseDate("date", text);
    CheckProfectionDate("date", text, f->profection_date, person.date);
  });
  if (!f->errors.empty()) return;
  const double asc = f->client->chart->radix.asc;
  f->profection = Profect(asc, person.date, f->profection_date);
  f->made = true;
}

// The harmonic chart of the client, as `chart KEY --harmonic N` casts it.
void MakeHarmonicPage(Forecast* f, const FormValues& q, const AspectSettings& aspects) {
  const std::string text = FieldOr(f, q, "n", "5");
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  Checked(&f->errors, "n", [&] {
    if (ec != std::errc() || end != text.data() + text.size())
      throw InputError(fmt::format("n: '{}' is not a harmonic from 1 to {}", text, kMostHarmonic));
    CheckHarmonic("n", n);
  });
  if (!f->errors.empty()) return;
  f->combined = std::make_unique<Chart>(*f->client->chart);
  ChartView& view = f->combined_view.emplace();
  view.kind = f->client->view.kind;
  view.title = f->client->view.title;
  view.lines = f->client->view.lines;
  view.person = f->client->view.person;
  view.chart = f->combined.get();
  MakeHarmonicChart(f->combined.get(), &view, n);
  view.aspect_settings = aspects;
  BuildView(&view);
  f->made = true;
}

// The place of a meld chart as typed; the first client's birth place is offered.
// The place of a meld chart as the form gives it: each field typed, else the client's birth
// place. A place other than the client's typed without its zone or coordinates takes those not
// typed from the atlas's place of that name, never from the birth place (whose name it would
// then wear). InputError naming the place when the atlas has none such.
MeldPlaceText MeldFields(Forecast* f, Practice& practice, const FormValues& q) {
  const Person& a = f->client->person;
  const std::string typed = Value(q, "place");
  std::optional<PlacedBirth> found;
  if (!typed.empty() && typed != a.place &&
      (Value(q, "zone").empty() || Value(q, "lon").empty() || Value(q, "lat").empty())) {
    try {
      found = practice.ReturnPlaceOf(ReturnPlaceText{typed, {}, {}, {}, {}},
                                     ReturnPlaceFields{"place", "zone", "lon", "lat"}).relocated;
    } catch (const InputError&) {
      FieldOr(f, q, "place", a.place);
      throw;
    }
  }
  MeldPlaceText text;
  text.place = FieldOr(f, q, "place", a.place);
  text.country = FieldOr(f, q, "country", found ? found->place.country_code : a.country);
  text.zone = FieldOr(f, q, "zone", ZoneText(found ? found->zone_minutes : a.zone));
  text.lon = FieldOr(f, q, "lon", LongitudeText(found ? found->longitude_minutes : a.lon));
  text.lat = FieldOr(f, q, "lat", LatitudeText(found ? found->latitude_minutes : a.lat));
  return text;
}

void MakeSynastry(Forecast* f, const AspectSettings& aspects) {
  const ClientChart& a = *f->client;
  const ClientChart& b = *f->partner;
  f->synastry = CastSynastry({a.person, b.person},
                             {std::make_unique<Chart>(*a.chart), std::make_unique<Chart>(*b.chart)},
                             aspects, false, false);
  f->made = true;
}

// The keys of the "with" field: separated by blanks or commas (a key holds no blank).
std::vector<std::string> WithKeys(const std::string& text) {
  std::vector<std::string> keys;
  std::string key;
  for (char c : text + " ") {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!key.empty()) keys.push_back(key);
      key.clear();
    } else {
      key += c;
    }
  }
  return keys;
}

// The other clients of a relationship or meld chart, each checked against the table: a key
// that cannot be one, is not in the table, is marked deleted, or is named twice (or is the
// page's own client) is refused, and so is a count past the charts' bound.
std::vector<std::string> OtherClients(Practice& practice, const std::string& first_key, const std::string& with) {
  const std::vector<std::string> keys = WithKeys(with);
  if (keys.empty()) throw InputError(fmt::format("with: '{}' holds no key", with));
  if (keys.size() > kMostCombinedPeople - 1)
    throw InputError(fmt::format("with: {} keys given; give 1 to {} (the chart takes {} people at the most)",
                                 keys.size(), kMostCombinedPeople - 1, kMostCombinedPeople));
  std::vector<std::string> seen = {ToTableKey("key", first_key)};
  for (const std::string& k : keys) {
    const std::string table_key = ToTableKey("with", k);
    for (const std::string& s : seen) {
      if (s == table_key)
        throw InputError(seen.front() == table_key
                             ? fmt::format("with: '{}' is the client of this page already", k)
                             : fmt::format("with: '{}' is named twice", k));
    }
    seen.push_back(table_key);
    bool deleted = false;
    if (!practice.Fields(k, &deleted)) throw InputError(fmt::format("with: '{}' is not in the table", k));
    if (deleted) throw InputError(fmt::format("with: '{}' is marked deleted; recall it first", k));
  }
  return keys;
}

void MakeCombined(Forecast* f, Practice& practice, const FormValues& q, const AspectSettings& aspects) {
  const bool meld = f->kind == ForecastKind::kMeld;
  MeldPlaceText text;
  if (meld) Checked(&f->errors, "place", [&] { text = MeldFields(f, practice, q); });
  // The other clients: nothing is made until one is named.
  const std::string with = FieldOr(f, q, "with", "");
  if (with.empty()) return;
  std::vector<std::string> keys = {f->client->person.key};
  Checked(&f->errors, "with", [&] {
    for (std::string& k : OtherClients(practice, keys.front(), with)) keys.push_back(std::move(k));
  });
  Person at;
  MeldPlace place;
  if (meld && f->errors.empty()) {
    try {
      place = ReadMeldPlace(text, MeldPlaceFields{"place", "country", "zone", "lon", "lat"}, &at);
    } catch (const InputError& e) {
      Refuse(&f->errors, e, {"zone", "lon", "lat", "place", "country"});
    }
  }
  if (!f->errors.empty()) return;
  std::vector<std::string> names;
  // A client deleted since the check above is refused with the table's own message.
  Checked(&f->errors, "with", [&] { f->combined = practice.Combined(keys, meld, place, f->choice, &names); });
  if (!f->errors.empty()) return;
  f->combined_view = CombinedView(meld, names, *f->combined, at);
  f->combined_view->aspect_settings = aspects;
  BuildView(&*f->combined_view);
  f->made = true;
}

}  // namespace

const ChartView* Forecast::Wheel() const {
  if (!made) return nullptr;
  if (return_chart) return &return_chart->view;
  if (transits) return &transits->natal;
  if (progression) return &progression->natal;
  if (synastry) return &synastry->wheel;
  if (directions) return &directions->natal;
  if (combined_view) return &*combined_view;
  return nullptr;
}

nlohmann::json Forecast::Json() const {
  if (!made) return nullptr;
  const Person& person = client->person;
  switch (kind) {
    case ForecastKind::kReturn: {
      if (!return_chart) {
        auto precess = fields.find("precess");
        return LunarReturnsJson(returns, person, static_cast<int>(returns.size()),
                                precess != fields.end() && precess->second == "1",
                                client->chart->settings);
      }
      // As `return ... --chart --json` prints it.
      nlohmann::json j = ChartJson(return_chart->view);
      if (!return_place.empty()) j["return_place"] = return_place;
      return j;
    }
    case ForecastKind::kTransits: return TransitsJson(*transits, person);
    case ForecastKind::kPeriod: return TransitPeriodJson(*period, person, *clock, client->chart->settings);
    case ForecastKind::kProgress: return ProgressionJson(*progression, person);
    case ForecastKind::kSynastry: return SynastryJson(*synastry);
    case ForecastKind::kDirections: return DirectionsJson(*directions, person);
    case ForecastKind::kDirectionPeriod:
      return DirectionPeriodJson(*direction_period, person, *clock, client->chart->settings);
    case ForecastKind::kProgressPeriod:
      return ProgressedPeriodJson(*progressed_period, person, *clock, client->chart->settings);
    case ForecastKind::kProfections:
      return ProfectionsJson(*profection, *client->chart, profection_date, person);
    case ForecastKind::kRelationship:
    case ForecastKind::kMeld:
    case ForecastKind::kHarmonic: return ChartJson(*combined_view);
  }
  return nullptr;
}

Forecast ForecastDesk::Make(ForecastKind kind, const FormValues& q, const ChartChoice& choice) {
  Forecast f;
  f.kind = kind;
  f.choice = choice;
  f.client = practice_.Chart(Value(q, "key"), choice);
  if (!f.client || f.client->deleted) return f;
  const AspectSettings aspects = LoadSettings().aspects;
  switch (kind) {
    case ForecastKind::kReturn: MakeReturn(&f, practice_, q, aspects); break;
    case ForecastKind::kTransits: MakeTransits(&f, q, aspects); break;
    case ForecastKind::kPeriod: MakePeriod(&f, q, aspects); break;
    case ForecastKind::kProgress: MakeProgress(&f, q, aspects); break;
    case ForecastKind::kDirections: MakeDirections(&f, q, aspects); break;
    case ForecastKind::kDirectionPeriod: MakeDirectionPeriod(&f, q, aspects); break;
    case ForecastKind::kProgressPeriod: MakeProgressPeriod(&f, q, aspects); break;
    case ForecastKind::kProfections: MakeProfections(&f, q); break;
    case ForecastKind::kHarmonic: MakeHarmonicPage(&f, q, aspects); break;
    case ForecastKind::kSynastry: {
      // The second client: nothing is made until one is named.
      const std::string with = FieldOr(&f, q, "with", "");
      if (with.empty()) break;
      Checked(&f.errors, "with", [&] {
        ToTableKey("with", with);
        f.partner = practice_.Chart(with, choice);
        if (!f.partner) throw InputError(fmt::format("with: '{}' is not in the table", with));
        if (f.partner->deleted)
          throw InputError(fmt::format("with: '{}' is marked deleted; recall it first", with));
      });
      if (f.errors.empty()) MakeSynastry(&f, aspects);
      break;
    }
    case ForecastKind::kRelationship:
    case ForecastKind::kMeld: MakeCombined(&f, practice_, q, aspects); break;
  }
  return f;
}

std::vector<std::string> ForecastDesk::PartnerKeys() {
  std::vector<std::string> keys;
  for (const ClientRow& r : practice_.List("", false, 0, kMostPartnerKeys).rows) keys.push_back(r.key);
  return keys;
}

}  // namespace host::web
