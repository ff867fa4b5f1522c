// SPDX-License-Identifier: MIT
// Casting charts through the calculation library; see chart_cast.h.
#include "engine/chart/chart_cast.h"
#include "orbexa.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "engine/model/day_numbers.h"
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

void Finish(Chart& c) {
  c.houses_fell_back = c.settings.house_system != kWholeSignHouses && HousesFellBack(c.radix, c.defaults);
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

void ApplyHostSettings(RADIX* r, DEFAULTS* d, const Settings& s) {
  if (s.solar_terms) {
    // calcmap's own working object leaves the solar terms off; the same texts through the
    // same constructor give the same instant, and the planets are computed again with them.
    AngPlanMoon work(r, d, 255);
    work.sunpert = 1;
    work.planets_position();
  }
  const double asc = r->asc, sun = r->lon[1], moon = r->lon[2];
  // The Sun is below the horizon between the ascendant and the descendant, through the lower
  // houses. (Without either choice the library's own part of fortune stands.)
  if (s.sect_fortune && modcircle(sun - asc) < 180.0) r->lon[12] = modcircle(asc + sun - moon);
  else if (s.sect_fortune || s.solar_terms) r->lon[12] = modcircle(asc + moon - sun);
  if (s.house_system == kWholeSignHouses) {
    const double first = std::floor(asc / 30.0) * 30.0;
    for (int k = 1; k <= 13; ++k) r->cusp[k] = modcircle(first + 30.0 * (k - 1));
  }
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

ReturnMoment SolarReturn(const Chart& natal, const CivilDate& birth, int year, int zone,
                         bool precess) {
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
  std::memcpy(&rm->chart1, &a.radix, sizeof(RADIX));
  std::memcpy(&rm->chart2, &b.radix, sizeof(RADIX));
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
  Finish(c);
  return c;
}

namespace {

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
