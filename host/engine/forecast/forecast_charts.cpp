// SPDX-License-Identifier: MIT
// The forecasting and relationship charts; see forecast_charts.h.
#include "engine/forecast/forecast_charts.h"
#include "engine/chart/bodies.h"

#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "engine/reports/chart_lines.h"
#include "engine/practice/person_lookup.h"
#include "engine/text/errors.h"
#include "engine/reports/json_report.h"
#include "engine/places/place_birth.h"
#include "engine/forecast/progressions.h"
#include "engine/chart/settings.h"
#include "engine/text/text_codec.h"
#include "engine/chart/zodiac.h"
#include "engine/sky/era_limits.h"
#include "engine/sky/swiss_sky.h"

namespace host {
namespace {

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

// `ring` drawn as the outer ring of `inner` with the aspects `hits` from it, and its angles.
void PutRing(const ChartView& ring, const std::vector<AspectHit>& hits, ChartView* inner) {
  inner->outer = OuterRing{ring.title, ring.lines, ring.bodies, hits};
  const double asc = ring.chart->radix.asc, mc = ring.chart->radix.mc;
  inner->outer->asc = asc;
  inner->outer->mc = mc;
}

}  // namespace

SkySettings SkyOf(const Settings& s) {
  SkySettings k;
  k.sidereal = s.sidereal;
  k.mean_node = s.mean_node;
  k.solar_terms = s.solar_terms;
  k.source = s.ephemeris;
  k.ayanamsa = s.ayanamsa;
  return k;
}

void BuildNatalView(const Person& person, const Chart& natal, const AspectSettings& aspects, ChartView* nv) {
  nv->kind = "natal";
  nv->title = PersonTitle(person);
  nv->lines = {BirthLine("Born", person), UniversalTimeLine(natal.radix)};
  nv->person = person;
  nv->chart = &natal;
  nv->aspect_settings = aspects;
  BuildView(nv);
}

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

void CheckLunarCount(const std::string& field, int count) {
  if (count < 1 || count > kMostLunarReturns)
    throw InputError(fmt::format("{}: '{}' is not a count from 1 to {}", field, count, kMostLunarReturns));
}

namespace {

FoundReturns SearchReturns(const Chart& natal, const Person& person, const ReturnClock& clock,
                           const ReturnAsk& ask) {
  // The search starts on the birthday of the year (28 February for a 29 February birthday).
  CivilDate birthday{person.date.day, person.date.month, ask.year};
  if (!DateExists(birthday.day, birthday.month, birthday.year)) birthday.day = 28;
  const int search = SearchOffset(clock, ask.solar ? birthday : ask.after);
  FoundReturns found;
  if (!ask.solar && ask.count != 1) {
    found.moments = LunarReturns(natal, ask.after, search, ask.precess, ask.count);
    for (ReturnMoment& m : found.moments) m = OnClock(clock, m, nullptr);
    return found;
  }
  found.moments.push_back(OnClock(clock,
                                  ask.solar ? SolarReturn(natal, person.date, ask.year, search, ask.precess)
                                            : LunarReturn(natal, ask.after, search, ask.precess),
                                  &found.reading));
  return found;
}

}  // namespace

namespace {

// Whether the returns `ask` wants may fall after the last day counted: a lunar month is at most
// 28 days, a solar return at most two days from the birthday.
bool MayPassTheLastDay(const ReturnAsk& ask) {
  const CivilDate& end = kLastCountedDay;
  auto day = [](const CivilDate& d) { return to_julian(0, static_cast<int16_t>(d.day), static_cast<int16_t>(d.month), static_cast<int16_t>(d.year)); };
  if (ask.solar) return ask.year >= end.year;
  return day(ask.after) + 28.0 * ask.count > day(end);
}

}  // namespace

FoundReturns FindReturns(const Chart& natal, const Person& person, const ReturnClock& clock,
                         const ReturnAsk& ask) {
  try {
    return SearchReturns(natal, person, clock, ask);
  } catch (const MachineError&) {
    // The search cannot show a moment past the calendar's end: what was asked is refused.
    if (!MayPassTheLastDay(ask)) throw;
    const std::string last = ShowDate(kLastCountedDay);
    if (ask.solar)
      throw InputError(fmt::format("{}: '{}': the solar return falls after {}, the last day counted",
                                   ask.year_field, ask.year, last));
    if (ask.count == 1)
      throw InputError(fmt::format("{}: '{}': the lunar return after it falls after {}, the last day counted",
                                   ask.after_field, ShowDate(ask.after), last));
    throw InputError(fmt::format("{}: '{}': the lunar returns after {} run past {}, the last day counted",
                                 ask.count_field, ask.count, ShowDate(ask.after), last));
  }
}

std::string ReturnMomentText(const ReturnMoment& m, const ReturnClock& clock,
                             const ZoneReading& reading) {
  std::string moment = fmt::format("{} {} {}", ShowDate(m.date), ShowTime(m.time), ShowZone(m.zone));
  if (clock.zone)
    moment += fmt::format(" ({}, {} time)", clock.zone->name(), reading.daylight ? "daylight" : "standard");
  return moment;
}

ReturnPlace ReadReturnPlace(const ReturnPlaceText& text, const ReturnPlaceFields& f,
                            std::optional<Atlas>* atlas) {
  ReturnPlace p;
  p.place = text.place;
  p.country = text.country;
  if (text.zone && !text.zone->empty()) p.zone = ReadZone(f.zone, *text.zone);
  if (text.lon) p.lon = ParseLongitude(f.lon, *text.lon);
  if (text.lat) p.lat = ParseLatitude(f.lat, *text.lat);
  if (text.place && !(p.lon && p.lat && p.zone)) {
    if (!*atlas) atlas->emplace(Atlas::DefaultPath());
    p.relocated = FindBirthPlace(**atlas, f.place, *text.place);
    p.relocated_name = RecordPlaceName(**atlas, p.relocated->place.name);
  }
  return p;
}

ReturnClock ReturnClockOf(const ReturnPlace& p, const Person& person) {
  ReturnClock clock;
  if (p.zone && p.zone->minutes) clock.fixed = *p.zone->minutes;
  else if (p.zone) clock.zone = p.zone->zone;
  else if (p.relocated) clock.zone = ZoneOfPlace(p.relocated->place);
  else clock = BirthClock(person);
  return clock;
}

BirthSource RelocatedSource(const ReturnPlace& p) {
  BirthSource where;
  if (p.relocated) {
    where.placed = p.relocated;
    where.lon_typed = p.lon.has_value();
    where.lat_typed = p.lat.has_value();
  }
  return where;
}

Person ReturnPerson(const Person& person, const ReturnMoment& m, const ReturnPlace& p) {
  Person at = person;
  at.date = m.date;
  at.time = m.time;
  at.zone = m.zone;
  if (p.relocated) {
    at.lon = p.relocated->longitude_minutes;
    at.lat = p.relocated->latitude_minutes;
    at.place = p.relocated_name;
    at.country = p.relocated->place.country_code;
  } else if (p.place) {
    at.place = *p.place;
  }
  if (p.lon) at.lon = *p.lon;
  if (p.lat) at.lat = *p.lat;
  if (p.country) at.country = *p.country;
  return at;
}

BirthSource ReturnSource(BirthSource where, const ReturnClock& clock, const ZoneReading& reading) {
  if (clock.zone) {
    where.zone_name = clock.zone->name();
    where.reading = reading;
  }
  return where;
}

std::vector<std::string> ReturnWarnings(const Settings& s, const std::vector<ReturnMoment>& list) {
  if (list.empty()) return {};
  auto jd = [](const ReturnMoment& m) { return DayNumber(m.date, m.time, m.zone) + 2415020.0; };
  return EraWarnings(s.ephemeris, jd(list.front()), jd(list.back()));
}

std::string ReturnNotesText(const Settings& s, const std::vector<ReturnMoment>& list) {
  std::string text = fmt::format("Ephemeris: {}\n", SkySourceTitle(s.ephemeris));
  for (const std::string& w : ReturnWarnings(s, list)) text += w + "\n";
  return text;
}

nlohmann::json ReturnMomentJson(bool solar, const Person& person, const ReturnMoment& m,
                                bool precess, const nlohmann::json& return_place,
                                const Settings& s) {
  UniversalMoment ut = UniversalTimeOf(DayNumber(m.date, m.time, m.zone));
  nlohmann::json j = {{"kind", solar ? "solar return" : "lunar return"},
                      {"person", PersonJson(person)},
                      {"moment", MomentJson(m)},
                      {"universal_time", {{"date", ShowDate(ut.date)}, {"time", ShowTime(ut.time)}}},
                      {"julian_day", ut.julian_day},
                      {"precess", precess},
                      {"ephemeris", SkySourceKey(s.ephemeris)},
                      {"warnings", ReturnWarnings(s, {m})}};
  if (!return_place.empty()) j["return_place"] = return_place;
  return j;
}

nlohmann::json LunarReturnsJson(const std::vector<ReturnMoment>& list, const Person& person,
                                int count, bool precess, const Settings& s) {
  nlohmann::json returns = nlohmann::json::array();
  for (const ReturnMoment& m : list)
    returns.push_back({{"date", ShowDate(m.date)}, {"time", ShowTime(m.time)}, {"zone", ZoneText(m.zone)}});
  return nlohmann::json{{"kind", "lunar returns"}, {"person", PersonJson(person)}, {"count", count},
                        {"precess", precess}, {"returns", returns},
                        {"ephemeris", SkySourceKey(s.ephemeris)}, {"warnings", ReturnWarnings(s, list)}};
}

ReturnChart CastReturnChart(bool solar, const Person& person, const Person& at,
                            const ReturnMoment& m, const BirthSource& where, const Settings& s) {
  const char* what = solar ? "Solar return" : "Lunar return";
  ReturnChart r;
  r.chart = std::make_unique<Chart>(CastChart(ToBlock(at), s));
  ChartView& view = r.view;
  view.kind = solar ? "solar return" : "lunar return";
  view.title = fmt::format("{} of {}", what, PersonTitle(person));
  view.lines = {BirthLine("Cast for", at)};
  for (std::string& line : SourceLines(where)) view.lines.push_back(std::move(line));
  view.lines.push_back(UniversalTimeLine(r.chart->radix));
  view.lines.push_back(BirthLine("Natal chart: born", person));
  view.person = person;
  view.moment = m;
  view.chart = r.chart.get();
  return r;
}

TransitCharts CastTransits(const Person& person, const Chart& natal, const Settings& s,
                           const Clock& clock, int64_t instant, std::optional<int> lon,
                           std::optional<int> lat, const std::string& place,
                           const std::string& country, const AspectSettings& aspects) {
  TransitCharts t;
  t.local = clock.Local(instant);
  t.clock_name = clock.Name();
  Person& at = t.at;
  at = person;
  at.date = t.local.date;
  at.time = t.local.time;
  at.zone = static_cast<int>(std::lround(t.local.reading.offset_seconds / 60.0));
  if (lon && lat) {
    at.lon = *lon;
    at.lat = *lat;
    at.place = place;
    at.country = country;
  }
  at.name = "Transits";
  at.key.clear();
  // The chart needs only the moment and the coordinates; an atlas name may hold letters the
  // chart record's code page lacks ("Łódź"), so the place is shown but not put in the record.
  Person cast = at;
  cast.place.clear();
  cast.country.clear();
  t.sky = std::make_unique<Chart>(CastChart(ToBlock(cast), s));
  t.hits = FindCrossAspects(ChartPoints(t.sky->radix, false), ChartPoints(natal.radix, true), aspects);

  BuildNatalView(person, natal, aspects, &t.natal);
  ChartView& tv = t.transits;
  tv.kind = "transits";
  tv.title = fmt::format("Transits for {}", PersonTitle(person));
  tv.lines = {BirthLine("At", at), UniversalTimeLine(t.sky->radix)};
  tv.chart = t.sky.get();
  tv.aspect_settings = aspects;
  BuildView(&tv);
  // The wheel: the natal chart inside, the transits as the outer ring with their aspects.
  PutRing(tv, t.hits, &t.natal);
  return t;
}

nlohmann::json TransitsJson(const TransitCharts& t, const Person& person) {
  nlohmann::json aspects = nlohmann::json::array();
  for (const AspectHit& h : t.hits) aspects.push_back(HitJson(h, "transiting", "natal"));
  return {{"kind", "transits"},
          {"person", PersonJson(person)},
          {"moment", LocalJson(t.local)},
          {"clock", t.clock_name},
          {"natal", ChartJson(t.natal)},
          {"transits", ChartJson(t.transits)},
          {"aspects", aspects}};
}

std::vector<TransitAngle> PeriodAngles(bool named, const AspectSettings& chosen) {
  // The major five unless the aspects are named: a year of all eleven is a long list.
  std::vector<TransitAngle> out;
  for (int k = 0; k < kAspectKinds; ++k)
    if (!named ? Aspect(k).major : chosen.enabled[k]) out.push_back({k, Aspect(k).angle});
  return out;
}

void PeriodBounds(const Clock& clock, const CivilDate& from, const CivilDate& to,
                  const PeriodFields& f, double* from_jd, double* to_jd) {
  // The period runs from the first day's midnight to the end of the last day, on the clock.
  int64_t start = clock.DayStart(from), end = clock.DayEnd(to);
  if (end <= start)
    throw InputError(fmt::format("{}: '{}' is before {} '{}'", f.to, f.to_text, f.from, f.from_text));
  *from_jd = DayNumberOf(start);
  *to_jd = DayNumberOf(end);
  if (*to_jd - *from_jd > f.most_days)
    throw InputError(fmt::format("{}: '{}' is more than {} after {} '{}'", f.to, f.to_text, f.most_said,
                                 f.from, f.from_text));
}

TransitPeriod FindPeriodTransits(const Chart& natal, const Settings& s, const Clock& clock,
                                 const CivilDate& from, const CivilDate& to, bool no_moon,
                                 std::vector<TransitAngle> angles, const PeriodFields& f) {
  TransitPeriod p;
  p.from = from;
  p.to = to;
  p.clock_name = clock.Name();
  TransitQuery& q = p.query;
  PeriodBounds(clock, from, to, f, &q.from_jd, &q.to_jd);
  for (int k = 1; k <= 10; ++k)
    if (!(k == 2 && no_moon)) q.bodies.push_back(k);
  for (const AspectPoint& pt : ChartPoints(natal.radix, true)) q.targets.push_back({pt.body, pt.lon});
  q.angles = std::move(angles);
  if (s.ephemeris == SkySource::kSwiss) {
    CheckSwissSpan(fmt::format("{} '{}'", f.from, f.from_text), q.from_jd + 2415020.0);
    CheckSwissSpan(fmt::format("{} '{}'", f.to, f.to_text), q.to_jd + 2415020.0);
  }
  p.warnings = EraWarnings(s.ephemeris, q.from_jd + 2415020.0, q.to_jd + 2415020.0);
  Sky sky(SkyOf(s));
  p.events = FindTransits(sky, q);
  return p;
}

nlohmann::json AngleKeys(const std::vector<TransitAngle>& angles) {
  nlohmann::json keys = nlohmann::json::array();
  for (const TransitAngle& a : angles) keys.push_back(Aspect(a.kind).key);
  return keys;
}

nlohmann::json SkySettingsJson(const Settings& s) {
  nlohmann::json settings = {{"zodiac", s.sidereal ? "sidereal" : "tropical"},
                             {"node", s.mean_node ? "mean" : "true"},
                             {"solar_terms", s.solar_terms},
                             {"ephemeris", SkySourceKey(s.ephemeris)}};
  if (s.sidereal) settings["ayanamsa"] = AyanamsaKey(s.ayanamsa);
  return settings;
}

std::string SkySettingsLine(const Settings& s) {
  const std::string zodiac =
      s.sidereal ? "sidereal (" + AyanamsaTitle(s.ayanamsa) + ")" : std::string("tropical");
  if (s.ephemeris == SkySource::kSwiss)
    return fmt::format("{} zodiac, {} node, {}", zodiac, s.mean_node ? "mean" : "true",
                       SkySourceTitle(s.ephemeris));
  return fmt::format("{} zodiac, {} node, solar terms {}, {}", zodiac,
                     s.mean_node ? "mean" : "true", s.solar_terms ? "on" : "off",
                     SkySourceTitle(s.ephemeris));
}

LocalClock EventClock(const TransitEvent& e, const Clock& clock) {
  return clock.Local(NearestMinute(UtcSecondsOf(e.jd)));
}

nlohmann::json TransitPeriodJson(const TransitPeriod& p, const Person& person, const Clock& clock,
                                 const Settings& s) {
  auto natal_lon = [&](int point) {
    for (const TransitTarget& t : p.query.targets)
      if (t.point == point) return t.lon;
    return 0.0;
  };
  nlohmann::json list = nlohmann::json::array();
  for (const TransitEvent& e : p.events) {
    list.push_back({{"jd", e.jd},
                    {"julian_day", e.jd + 2415020.0},
                    {"local", LocalJson(EventClock(e, clock))},
                    {"transiting", BodyKey(e.body)},
                    {"natal", BodyKey(e.point)},
                    {"aspect", Aspect(e.kind).key},
                    {"angle", e.angle},
                    {"transiting_longitude", e.body_lon},
                    {"natal_longitude", natal_lon(e.point)},
                    {"speed", e.speed},
                    {"retrograde", e.speed < 0}});
  }
  return {{"kind", "transit period"},
          {"person", PersonJson(person)},
          {"from", ShowDate(p.from)},
          {"to", ShowDate(p.to)},
          {"clock", p.clock_name},
          {"settings", SkySettingsJson(s)},
          {"warnings", p.warnings},
          {"aspects", AngleKeys(p.query.angles)},
          {"events", list}};
}

const char* const kProgressionMethod =
    "secondary progressions (a day after birth for each tropical year of life, 365.24219 days), "
    "angles by the solar arc in right ascension";

Progression CastProgression(const Person& person, const Chart& natal, const Settings& s,
                            const Clock& clock, const CivilDate& date, const ClockTime& time,
                            const std::string& date_field, const std::string& date_text,
                            const std::string& time_field, const std::string& time_text,
                            const AspectSettings& aspects, bool local_space, bool prime_vertical) {
  Progression p;
  p.target = DayNumberOf(clock.Instant(date, time, time_field, time_text));
  p.birth = natal.radix.jd;
  p.progressed = ProgressedDay(p.birth, p.target);

  // The progressed chart is the chart of the progressed instant at the birth place, on the
  // birth zone's clock (to the second: a second of it is six minutes of life).
  Person& at = p.at;
  at = person;
  LocalClock local = Clock::Fixed(person.zone).Local(UtcSecondsOf(p.progressed));
  if (local.date.year < 1 || local.date.year > 9999)
    throw InputError(fmt::format("{}: '{}' progresses beyond the years 1 to 9999", date_field, date_text));
  at.date = local.date;
  at.time = local.time;
  p.chart = std::make_unique<Chart>(CastChart(ToBlock(at), s));
  p.arc = ProgressAngles(natal.radix, &p.chart->radix, &p.chart->defaults);
  // The host's whole-sign cusps and night part of fortune follow the moved angles (the
  // planets already carry the solar terms).
  Settings after = s;
  after.solar_terms = false;
  ApplyHostSettings(&p.chart->radix, &p.chart->defaults, after);
  p.chart->houses_fell_back = false;

  // The progressed points move about a degree a year: their aspects to the natal points
  // take the progressions' orb, not the natal chart's.
  p.hits = FindCrossAspects(ChartPoints(p.chart->radix, true), ChartPoints(natal.radix, true),
                            aspects.WithOneOrb(aspects.progressed_orb));
  p.age = (p.target - p.birth) / kDaysPerProgressedYear;
  p.target_clock = clock.Local(UtcSecondsOf(p.target));

  ChartView& view = p.progressed_view;
  view.kind = "progressed";
  view.title = fmt::format("Progressions of {}", PersonTitle(person));
  view.lines = {fmt::format("Progressed to {} (age {:.2f} years): the chart of {} {} {}",
                            ShowMinute(p.target_clock), p.age, ShowDate(at.date), ShowTime(at.time),
                            ShowZone(at.zone)),
                fmt::format("Angles moved by the solar arc in right ascension, {}", ShowSignedDm(p.arc)),
                BirthLine("Natal chart: born", person)};
  view.person = person;
  view.chart = p.chart.get();
  view.local_space = local_space;
  view.prime_vertical = prime_vertical;
  view.aspect_settings = aspects;
  BuildView(&view);
  BuildNatalView(person, natal, view.aspect_settings, &p.natal);
  // The wheel: the natal chart inside, the progressed one as the outer ring.
  PutRing(view, p.hits, &p.natal);
  return p;
}

nlohmann::json ProgressionJson(const Progression& p, const Person& person) {
  nlohmann::json aspects = nlohmann::json::array();
  for (const AspectHit& h : p.hits) aspects.push_back(HitJson(h, "progressed", "natal"));
  return {{"kind", "progressions"},
          {"method", kProgressionMethod},
          {"person", PersonJson(person)},
          {"date", LocalJson(p.target_clock)},
          {"age_years", p.age},
          {"progressed_jd", p.progressed},
          {"progressed_moment", {{"date", ShowDate(p.at.date)},
                                 {"time", ShowTime(p.at.time)},
                                 {"zone", ZoneText(p.at.zone)}}},
          {"solar_arc_ra", p.arc},
          {"progressed", ChartJson(p.progressed_view)},
          {"natal", ChartJson(p.natal)},
          {"aspects", aspects}};
}

SynastryCharts CastSynastry(std::array<Person, 2> people, std::array<std::unique_ptr<Chart>, 2> charts,
                            const AspectSettings& aspects, bool local_space, bool prime_vertical) {
  SynastryCharts s;
  s.people = std::move(people);
  s.charts = std::move(charts);
  for (int i = 0; i < 2; ++i) {
    ChartView& v = s.views[i];
    v.kind = "natal";
    v.title = PersonTitle(s.people[i]);
    v.lines = {BirthLine("Born", s.people[i]), UniversalTimeLine(s.charts[i]->radix)};
    v.person = s.people[i];
    v.chart = s.charts[i].get();
    v.aspect_settings = aspects;
    v.local_space = local_space;
    v.prime_vertical = prime_vertical;
    BuildView(&v);
  }
  s.hits = FindCrossAspects(ChartPoints(s.charts[0]->radix, true), ChartPoints(s.charts[1]->radix, true),
                            aspects);
  // The wheel: the first person's chart inside, as the text and the JSON list them first; the
  // second's as the outer ring, whose aspects run from the ring to the chart (the same pairs
  // as `hits`, seen from the second person).
  s.wheel = s.views[0];
  PutRing(s.views[1],
          FindCrossAspects(ChartPoints(s.charts[1]->radix, true), ChartPoints(s.charts[0]->radix, true), aspects),
          &s.wheel);
  return s;
}

nlohmann::json SynastryJson(const SynastryCharts& s) {
  nlohmann::json list = nlohmann::json::array();
  for (const AspectHit& h : s.hits) list.push_back(HitJson(h, "a", "b"));
  return {{"kind", "synastry"}, {"a", ChartJson(s.views[0])}, {"b", ChartJson(s.views[1])}, {"aspects", list}};
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string s;
  for (size_t i = 0; i < names.size(); ++i) s += (i ? " & " : "") + names[i];
  return s;
}

MeldPlace ReadMeldPlace(const MeldPlaceText& text, const MeldPlaceFields& f, Person* at) {
  const std::pair<const std::string*, const std::optional<std::string>*> required[] = {
      {&f.zone, &text.zone}, {&f.lon, &text.lon}, {&f.lat, &text.lat}};
  for (const auto& [field, value] : required) {
    if (!*value)
      throw InputError(fmt::format("{}: missing (a meld chart needs the place: {}, {} and {})", *field,
                                   f.zone, f.lon, f.lat));
  }
  MeldPlace place;
  place.zone = ParseZone(f.zone, *text.zone);
  place.lon = ParseLongitude(f.lon, *text.lon);
  place.lat = ParseLatitude(f.lat, *text.lat);
  place.place = ToTableText(f.place, text.place.value_or(""), 40);
  place.country = UpperCp1252(ToTableText(f.country, text.country.value_or(""), 2));
  at->place = text.place.value_or("");
  at->country = text.country.value_or("");
  at->zone = place.zone;
  at->lon = place.lon;
  at->lat = place.lat;
  return place;
}

std::unique_ptr<Chart> CastCombined(ChartTable& table, const std::vector<std::string>& keys, bool meld,
                                    const MeldPlace& place, const Settings& settings,
                                    std::vector<std::string>* names) {
  std::vector<std::string> table_keys;
  for (const std::string& k : keys) table_keys.push_back(ToTableKey("key", k));
  std::vector<std::unique_ptr<Chart>> charts;
  std::vector<RecordBlock> members;
  bool read_otherwise = false;
  for (const std::string& k : keys) {
    RecordBlock b;
    Person p = LoadPerson(table, k, &b);
    names->push_back(p.name.empty() ? p.key : p.name);
    if (keys.size() == 2) charts.push_back(std::make_unique<Chart>(CastChart(b, settings)));
    members.push_back(CastingBlock(b));
    read_otherwise |= std::memcmp(&members.back(), &b, sizeof b) != 0;
  }
  if (keys.size() == 2) {
    return std::make_unique<Chart>(meld ? Meld(*charts[0], *charts[1], place, settings)
                                        : Relationship(*charts[0], *charts[1], settings));
  }
  // The library reads the members of a larger group from the table by itself, and would read a
  // record holding 01E00 or 003E23 otherwise than the host does: such a group is read from a
  // private table holding the members as they are cast (CastingBlock).
  std::unique_ptr<ScratchTable> scratch;
  if (read_otherwise) scratch = std::make_unique<ScratchTable>(members);
  TLedrix* source = scratch ? scratch->table().ledrix() : table.ledrix();
  return std::make_unique<Chart>(meld ? Meld(source, table_keys, place, settings, nullptr)
                                      : Relationship(source, table_keys, settings, nullptr));
}

ChartView CombinedView(bool meld, const std::vector<std::string>& names, const Chart& result,
                       const Person& at) {
  ChartView view;
  view.kind = meld ? "meld" : "relationship";
  view.title = fmt::format("{} chart of {}", meld ? "Meld" : "Relationship", JoinedNames(names));
  view.members = names;
  view.chart = &result;
  if (meld) {
    // A meld chart has no birth moment: only the place and the day number it was cast for.
    double jd = result.radix.jd;
    view.lines = {fmt::format("Angles and houses for {}{}, {} {}",
                              at.place.empty() ? "" : at.place + ", ", ShowZone(at.zone),
                              ShowLongitude(at.lon), ShowLatitude(at.lat)),
                  fmt::format("Day number {:.6f} (Julian day {:.6f})", jd, jd + 2415020.0)};
  } else {
    // The relationship chart is a real moment at the mean place; its texts say which.
    RecordBlock rb;
    std::memcpy(&rb, result.radix.block_front, sizeof rb);
    try {
      Person mean = FromBlock(rb);
      view.lines.push_back(BirthLine("Cast for", mean));
    } catch (const InputError&) {
    }
    view.lines.push_back(UniversalTimeLine(result.radix));
  }
  return view;
}

}  // namespace host
