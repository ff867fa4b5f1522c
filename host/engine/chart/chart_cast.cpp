// SPDX-License-Identifier: MIT
// Casting charts through the calculation library; see chart_cast.h.
#include "engine/chart/chart_cast.h"
#include "orbexa.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "engine/chart/declinations.h"
#include "engine/model/angles.h"
#include "engine/model/day_numbers.h"
#include "engine/sky/era_limits.h"
#include "engine/sky/swiss_sky.h"
#include "engine/text/errors.h"

namespace host {
namespace {

struct HouseName {
  const char* name;
  signed char code;
};
constexpr HouseName kHouses[] = {
    {"placidus", 8}, {"koch", 5},        {"regiomontanus", 1}, {"campanus", 7}, {"porphyry", 2},
    {"equal", 3},    {"topocentric", 6}, {"morinus", 4},       {"meridian", 0},
    {"whole-sign", kWholeSignHouses},
};

template <size_t N>
void Put(char (&slot)[N], const std::string& text) {
  std::memset(slot, 0, N);
  std::memcpy(slot, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

// Placidus and Koch are not defined inside the polar circles; the library then gives the cusps
// of Porphyry. Recomputing the cusps by Porphyry tells whether that happened.
bool HousesFellBack(const RADIX& r, const DEFAULTS& d) {
  signed char system = d.house_system;
  bool placidus = system < 0 || system > 7;
  if (!placidus && system != 5) return false;
  double lat = r.geolat;
  if (!(std::fabs(lat) * 180.0 / 3.141592653589793 > 60.0)) return false;
  auto copy = std::make_unique<RADIX>(r);
  DEFAULTS porphyry = d;
  porphyry.house_system = 2;
  {
    Angles angles(copy.get(), &porphyry);
    angles.houses();
  }
  for (int k = 1; k <= 12; ++k) {
    double a = r.cusp[k], b = copy->cusp[k];
    if (std::fabs(a - b) > 1e-9) return false;
  }
  return true;
}


void WholeSignCusps(RADIX* r) {
  const double first = std::floor(r->asc / 30.0) * 30.0;
  for (int k = 1; k <= 13; ++k) r->cusp[k] = modcircle(first + 30.0 * (k - 1));
}

// The part of fortune by the settings' formula (see Settings::sect_fortune).
void Fortune(RADIX* r, const Settings& s) {
  const double asc = r->asc, sun = r->lon[1], moon = r->lon[2];
  // The Sun is below the horizon between the ascendant and the descendant, through the lower
  // houses.
  if (s.sect_fortune && modcircle(sun - asc) < 180.0) r->lon[12] = modcircle(asc + sun - moon);
  else r->lon[12] = modcircle(asc + moon - sun);
}

// Moves every sidereal longitude, angle and cusp of the library's chart by `shift` degrees
// (from its Fagan-Bradley offset to another ayanamsa); the bodies too with `bodies`.
void ShiftZodiac(RADIX* r, double shift, bool bodies) {
  for (int k = 1; k <= 15; ++k)
    if (bodies || k == 13 || k == 14) r->lon[k] = modcircle(r->lon[k] + shift);
  r->asc = modcircle(r->asc + shift);
  r->mc = modcircle(r->mc + shift);
  r->vertex = modcircle(r->vertex + shift);
  r->eastpoint = modcircle(r->eastpoint + shift);
  for (int k = 1; k <= 13; ++k) r->cusp[k] = modcircle(r->cusp[k] + shift);
  r->sid_offset = r->sid_offset + shift;
}

double TheoryShift(const Settings& s, double jd) {
  if (s.ephemeris != SkySource::kTheory || !s.sidereal) return 0.0;
  return TheoryAyanamsaShift(s.ayanamsa, jd + kDayNumberEpoch);
}

// The chart's positions from its sky source, over what the library computed: with Swiss
// Ephemeris every position (the bodies too with `bodies`), with the theory in another
// ayanamsa than the library's the zodiac moved; then the warnings of the theory's eras.
void FromSky(Chart& c, bool bodies) {
  const Settings& s = c.settings;
  RADIX& r = c.radix;
  if (s.ephemeris == SkySource::kSwiss) {
    bool fell_back = false;
    SwissChart(&r, SkyChoiceOf(s), s.house_system, bodies, &fell_back);
    c.houses_fell_back = fell_back && s.house_system != kWholeSignHouses;
    if (bodies) Fortune(&r, s);
  } else if (const double shift = TheoryShift(s, r.jd); shift != 0.0) {
    ShiftZodiac(&r, shift, bodies);
  }
  if (s.house_system == kWholeSignHouses && (s.ephemeris == SkySource::kSwiss || TheoryShift(s, r.jd) != 0.0))
    WholeSignCusps(&r);
  const double jd = r.jd + kDayNumberEpoch;
  c.warnings = EraWarnings(s.ephemeris, jd, jd);
  if (bodies) c.points = ComputePoints(SkyChoiceOf(s), s.points, jd, r.sid_offset);
  if (bodies && s.stars) {
    c.stars = FixedStars(SkyChoiceOf(s), jd);
    // The stars' equator is the chart's: the same obliquity (the true one of Swiss Ephemeris)
    // and sidereal offset as its bodies', so their declinations compare with the bodies'.
    for (StarPlace& star : c.stars) {
      const Equatorial e = EquatorialOf(r, star.lon, star.lat);
      star.ra = e.ra;
      star.decl = e.decl;
    }
  }
}

void Finish(Chart& c, bool bodies = true) {
  c.houses_fell_back = c.settings.house_system != kWholeSignHouses && HousesFellBack(c.radix, c.defaults);
  FromSky(c, bodies);
}

// The angles and cusps of a meld chart by Swiss Ephemeris: the library found the instant at
// which its own midheaven at the meld place stands at the midpoint of the members'; the same
// condition is met again on Swiss Ephemeris's midheaven (the frames differ by up to a minute of
// arc, an ayanamsa by degrees), a few Newton steps of the sidereal day.
void SwissMeldAngles(Chart& c) {
  RADIX& r = c.radix;
  const double target = r.mc;
  bool fell_back = false;
  for (int round = 0; round < 8; ++round) {
    SwissChart(&r, SkyChoiceOf(c.settings), c.settings.house_system, false, &fell_back);
    const double gap = SignedSeparation(r.mc, target);
    if (std::fabs(gap) < 1e-8) break;
    r.jd = r.jd + gap / 360.98564736629;
  }
  c.houses_fell_back = fell_back && c.settings.house_system != kWholeSignHouses;
  if (c.settings.house_system == kWholeSignHouses) WholeSignCusps(&r);
  c.warnings.clear();
}

// A copy of `c`'s record in the library's own zodiac (its Fagan-Bradley offset), for the
// library to combine with another.
RADIX LibraryZodiac(const Chart& c) {
  RADIX r;
  std::memcpy(&r, &c.radix, sizeof r);
  const double shift = TheoryShift(c.settings, r.jd);
  if (shift != 0.0) ShiftZodiac(&r, -shift, true);
  return r;
}

// A meld chart's bodies are midpoints of its members' charts, not the positions of an instant:
// the solar terms are not applied to it after the fact. (Of two people the members are the
// host's charts, with the terms; of three or more the library casts them from the table.)
void MeldSettings(Chart* c, const Settings& s) {
  c->settings = s;
  c->settings.solar_terms = false;
  ApplyHostSettings(&c->radix, &c->defaults, c->settings);
}

ReturnMoment ReadMoment(const char* date, const char* time, int zone, const char* what) {
  char d[16], t[16];
  std::snprintf(d, sizeof d, "%s", date);
  std::snprintf(t, sizeof t, "%s", time);
  int16_t day = 0, month = 0, year = 0;
  if (d[0] == 0 || t[0] == 0 || stod(d, &day, &month, &year) != 3 ||
      !DateExists(day, month, year) || std::strlen(t) != 6)
    throw MachineError(fmt::format("the {} search found no crossing", what));
  ReturnMoment m;
  m.date = CivilDate{day, month, year};
  m.time = ParseTime(what, t);
  m.zone = zone;
  return m;
}

void CheckCount(size_t n, size_t lo) {
  if (n < lo || n > 15)
    throw InputError(fmt::format("keys: {} given; this takes {} to 15", n, lo));
}

}  // namespace

signed char HouseSystemCode(const std::string& field, const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const HouseName& h : kHouses)
    if (lower == h.name) return h.code;
  throw InputError(fmt::format("{}: '{}' is not a house system (one of {})", field, name,
                               HouseSystemNames()));
}

const char* HouseSystemName(signed char code) {
  for (const HouseName& h : kHouses)
    if (h.code == code) return h.name;
  return "placidus";
}

std::string HouseSystemNames() {
  std::string s;
  for (const HouseName& h : kHouses) s += (s.empty() ? "" : ", ") + std::string(h.name);
  return s;
}

DEFAULTS MakeDefaults(const Settings& s) {
  DEFAULTS d;
  std::memset(&d, 0, sizeof d);
  d.sidereal = s.sidereal ? 1 : 0;
  d.mean_node = s.mean_node ? 1 : 0;
  d.house_system = s.house_system;
  return d;
}

SkyChoice SkyChoiceOf(const Settings& s) {
  return SkyChoice{s.ephemeris, s.sidereal, s.ayanamsa, s.mean_node};
}

void CheckAyanamsaSource(const Settings& s, const std::string& field) {
  if (s.sidereal && s.ephemeris == SkySource::kTheory && !TheoryHasAyanamsa(s.ayanamsa))
    throw InputError(fmt::format("{}: '{}' follows the apparent place of {} in the sky: it is "
                                 "computed with --ephemeris swiss only",
                                 field, AyanamsaKey(s.ayanamsa),
                                 s.ayanamsa.kind == AyanamsaKind::kTrueChitra
                                     ? "the star Spica"
                                     : "the galactic centre"));
  if (s.stars && s.ephemeris == SkySource::kTheory)
    throw InputError("--stars: the fixed stars come from the star file of Swiss Ephemeris: give "
                     "--ephemeris swiss with it");
  if (s.ephemeris == SkySource::kTheory)
    for (int p : s.points)
      if (!TheoryHasPoint(p))
        throw InputError(fmt::format("--bodies: '{}' is computed with --ephemeris swiss only (the "
                                     "theory has the mean Lilith of these points)",
                                     PointKey(p)));
}

std::string SettingsTitle(const Settings& s) {
  std::string hs = HouseSystemName(s.house_system);
  hs[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(hs[0])));
  return fmt::format("{}, {} houses, {} node, {}", ZodiacTitle(SkyChoiceOf(s)), hs,
                     s.mean_node ? "mean" : "true", SkySourceTitle(s.ephemeris));
}

void ApplyHostSettings(RADIX* r, DEFAULTS* d, const Settings& s) {
  // Swiss Ephemeris replaces the planets afterwards (FromSky).
  if (s.solar_terms && s.ephemeris == SkySource::kTheory) {
    // calcmap's own working object leaves the solar terms off; the same texts through the
    // same constructor give the same instant, and the planets are computed again with them.
    AngPlanMoon work(r, d, 255);
    work.sunpert = 1;
    work.planets_position();
  }
  // Without either choice the library's own part of fortune stands.
  if (s.sect_fortune || s.solar_terms) Fortune(r, s);
  if (s.house_system == kWholeSignHouses) WholeSignCusps(r);
}

Chart CastChart(const RecordBlock& block, const Settings& s) {
  Chart c;
  std::memset(&c.radix, 0, sizeof c.radix);
  const RecordBlock texts = CastingBlock(block);
  std::memcpy(c.radix.block_front, &texts, sizeof texts);
  c.defaults = MakeDefaults(s);
  c.settings = s;
  calcmap(&c.radix, &c.defaults);
  ApplyHostSettings(&c.radix, &c.defaults, s);
  Finish(c);
  return c;
}

namespace {

// The moment of Julian day `jd` (UT) on the clock `zone` minutes east.
ReturnMoment MomentOf(double jd, int zone) {
  const UniversalMoment local = UniversalTimeOf(jd - kDayNumberEpoch + zone / 1440.0);
  return ReturnMoment{local.date, local.time, zone};
}

// What a return by Swiss Ephemeris searches for: the natal longitude of the Sun or the Moon,
// in the natal chart's zodiac, or sidereal (the chart's ayanamsa) when the target precesses
// with the equinox.
struct SwissTarget {
  SkyChoice sky;
  double lon = 0;
};

SwissTarget SwissTargetOf(const Chart& natal, int body, bool precess) {
  SwissTarget t{SkyChoiceOf(natal.settings), natal.radix.lon[body]};
  if (precess && !t.sky.sidereal) {
    t.sky.sidereal = true;
    const double jd = natal.radix.jd + kDayNumberEpoch;
    t.lon = modcircle(t.lon - SwissAyanamsa(t.sky, jd, true));
  }
  return t;
}

}  // namespace

ReturnMoment SolarReturn(const Chart& natal, const CivilDate& birth, int year, int zone,
                         bool precess) {
  if (natal.settings.ephemeris == SkySource::kSwiss) {
    CivilDate day{birth.day, birth.month, year};
    if (!DateExists(day.day, day.month, year)) day.day = 28;
    const double start = DayNumber(day, ClockTime{}, zone) + kDayNumberEpoch;
    const SwissTarget t = SwissTargetOf(natal, 1, precess);
    // Returns come a year apart: the first after half a year before the start is the nearest.
    return MomentOf(SwissCrossing(t.sky, false, t.lon, start - 365.2422 / 2), zone);
  }
  auto sr = std::make_unique<SolRet>();
  std::memcpy(&sr->radix, &natal.radix, sizeof(RADIX));
  sr->defaults = natal.defaults;
  Put(sr->radix.zone_txt, ZoneText(zone));
  // The birthday of that year (a 29 February birthday searches from 28 February).
  int day = birth.day;
  if (!DateExists(day, birth.month, year)) day = 28;
  char start[16] = {0}, date[16] = {0}, time[16] = {0};
  dtos(start, static_cast<int16_t>(day), static_cast<int16_t>(birth.month),
       static_cast<int16_t>(year));
  sr->start_date = start;
  sr->ret_date = date;
  sr->ret_time = time;
  sr->precess = precess ? 1 : 0;
  sr->planet_part.sunpert = natal.settings.solar_terms ? 1 : 0;
  sr->solar_ret();
  return ReadMoment(date, time, zone, "solar return");
}

namespace {

// One search of the library: the first return at or after 0h UT of `from`.
ReturnMoment LunarSearch(const Chart& natal, const CivilDate& from, int zone, bool precess) {
  DEFAULTS settings = natal.defaults;
  auto lr = std::make_unique<LunRet>(&settings);
  std::memcpy(&lr->radix, &natal.radix, sizeof(RADIX));
  Put(lr->radix.zone_txt, ZoneText(zone));
  char start[16] = {0}, date[16] = {0}, time[16] = {0};
  dtos(start, static_cast<int16_t>(from.day), static_cast<int16_t>(from.month),
       static_cast<int16_t>(from.year));
  lr->start_date = start;
  lr->ret_date = date;
  lr->ret_time = time;
  lr->sidereal_flag = settings.sidereal ? 1 : 0;
  lr->precess = precess ? 1 : 0;
  lr->lunar_ret();
  return ReadMoment(date, time, zone, "lunar return");
}

// The date `days` days after `d` (before, for a negative count).
CivilDate DaysAfter(const CivilDate& d, int days) {
  const double jd = to_julian(0, static_cast<int16_t>(d.day), static_cast<int16_t>(d.month),
                              static_cast<int16_t>(d.year)) + days;
  double hours = 0;
  int16_t day = 0, month = 0, year = 0;
  from_julian(jd, &hours, &day, &month, &year);
  return CivilDate{day, month, year};
}

}  // namespace

ReturnMoment LunarReturn(const Chart& natal, const CivilDate& after, int zone, bool precess) {
  // The library searches from 0h UT of its start date; the day asked for begins at 0h on the
  // return's clock, `zone` minutes before 0h UT (east of Greenwich) or after it (west).
  const double start = DayNumber(after, ClockTime{}, zone);
  if (natal.settings.ephemeris == SkySource::kSwiss) {
    const SwissTarget t = SwissTargetOf(natal, 2, precess);
    // At or after: from a second before the day's start.
    return MomentOf(SwissCrossing(t.sky, true, t.lon, start + kDayNumberEpoch - 1.0 / 86400), zone);
  }
  auto at = [](const ReturnMoment& m) { return DayNumber(m.date, m.time, m.zone); };
  ReturnMoment m = LunarSearch(natal, after, zone, precess);
  if (zone > 0) {
    // A return between the clock's midnight and 0h UT: found by a search from the day before
    // (a month earlier than m, not m found again a second apart).
    ReturnMoment earlier = LunarSearch(natal, DaysAfter(after, -1), zone, precess);
    if (at(earlier) >= start && at(earlier) < at(m) - 1.0) m = earlier;
  } else if (at(m) < start) {
    // A return between 0h UT and the clock's midnight lies on the day before the one asked for.
    m = LunarSearch(natal, DaysAfter(after, 1), zone, precess);
  }
  return m;
}

std::vector<ReturnMoment> LunarReturns(const Chart& natal, const CivilDate& after, int zone,
                                       bool precess, int count) {
  std::vector<ReturnMoment> out;
  CivilDate from = after;
  for (int i = 0; i < count; ++i) {
    ReturnMoment m = LunarReturn(natal, from, zone, precess);
    out.push_back(m);
    // The next search starts two days after the return's local date: that day begins after
    // the return on its clock and 25 days before the next one.
    from = DaysAfter(m.date, 2);
  }
  return out;
}

Chart Relationship(const Chart& a, const Chart& b, const Settings& s) {
  auto rm = std::make_unique<RltMeld>();
  std::memcpy(&rm->chart1, &a.radix, sizeof(RADIX));
  std::memcpy(&rm->chart2, &b.radix, sizeof(RADIX));
  rm->defaults = MakeDefaults(s);
  rm->calc_rltship();
  Chart c;
  std::memcpy(&c.radix, &rm->result, sizeof(RADIX));
  c.defaults = rm->defaults;
  c.settings = s;
  ApplyHostSettings(&c.radix, &c.defaults, s);
  Finish(c);
  return c;
}

Chart Meld(const Chart& a, const Chart& b, const MeldPlace& place, const Settings& s) {
  auto rm = std::make_unique<RltMeld>();
  const bool swiss = s.ephemeris == SkySource::kSwiss;
  const RADIX one = swiss ? a.radix : LibraryZodiac(a), two = swiss ? b.radix : LibraryZodiac(b);
  std::memcpy(&rm->chart1, &one, sizeof(RADIX));
  std::memcpy(&rm->chart2, &two, sizeof(RADIX));
  rm->defaults = MakeDefaults(s);
  Put(rm->place_txt, place.place);
  Put(rm->placecode_txt, place.country);
  Put(rm->zone_txt, ZoneText(place.zone));
  Put(rm->lon_txt, LongitudeText(place.lon));
  Put(rm->lat_txt, LatitudeText(place.lat));
  rm->calc_meld();
  Chart c;
  std::memcpy(&c.radix, &rm->result, sizeof(RADIX));
  c.defaults = rm->defaults;
  MeldSettings(&c, s);
  if (swiss) SwissMeldAngles(c);
  else Finish(c);
  c.points.clear();  // a meld's bodies are midpoints, not an instant's
  c.stars.clear();
  return c;
}

namespace {

void RefuseSwissGroupMeld(const Settings& s) {
  if (s.ephemeris == SkySource::kSwiss)
    throw InputError("--ephemeris: 'swiss' cannot cast the meld of three or more people: the "
                     "library casts its members from the table by its own theory (leave out "
                     "--ephemeris, or meld two people)");
}

struct Group {
  char keys[15][17];
  char names[15][41];
};

std::unique_ptr<MRltMeld> GroupObject(TLedrix* table, const std::vector<std::string>& keys,
                                      const Settings& s, Group* g) {
  CheckCount(keys.size(), 3);
  std::memset(g, 0, sizeof *g);
  for (size_t i = 0; i < keys.size(); ++i) {
    // Blank-padded to the key's width, so that the index finds this key and no longer one.
    std::string k = keys[i];
    k.resize(16, ' ');
    std::memcpy(g->keys[i], k.data(), 16);
  }
  auto m = std::make_unique<MRltMeld>();
  m->keys = g->keys;
  m->names = g->names;
  m->table = table;
  m->defaults = MakeDefaults(s);
  return m;
}

Chart GroupResult(MRltMeld& m, const Group& g, size_t n, std::vector<std::string>* names,
                  const Settings& s, bool meld) {
  Chart c;
  std::memcpy(&c.radix, &m.radix, sizeof(RADIX));
  c.defaults = m.defaults;
  if (meld) {
    MeldSettings(&c, s);
  } else {
    c.settings = s;
    ApplyHostSettings(&c.radix, &c.defaults, s);
  }
  if (names) {
    names->clear();
    for (size_t i = 0; i < n; ++i) names->push_back(std::string(g.names[i], strnlen(g.names[i], 40)));
  }
  Finish(c);
  if (meld) {  // a meld's bodies are midpoints, not an instant's
    c.points.clear();
    c.stars.clear();
  }
  return c;
}

}  // namespace

Chart Relationship(TLedrix* table, const std::vector<std::string>& keys, const Settings& s,
                   std::vector<std::string>* names) {
  auto g = std::make_unique<Group>();
  auto m = GroupObject(table, keys, s, g.get());
  m->calc_mrltship();
  return GroupResult(*m, *g, keys.size(), names, s, false);
}

Chart Meld(TLedrix* table, const std::vector<std::string>& keys, const MeldPlace& place,
           const Settings& s, std::vector<std::string>* names) {
  RefuseSwissGroupMeld(s);
  auto g = std::make_unique<Group>();
  auto m = GroupObject(table, keys, s, g.get());
  Put(m->place_txt, place.place);
  Put(m->placecode_txt, place.country);
  Put(m->zone_txt, ZoneText(place.zone));
  Put(m->lon_txt, LongitudeText(place.lon));
  Put(m->lat_txt, LatitudeText(place.lat));
  m->calc_mmeld();
  return GroupResult(*m, *g, keys.size(), names, s, true);
}

}  // namespace host
