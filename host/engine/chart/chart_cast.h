// SPDX-License-Identifier: MIT
// Casting charts through the calculation library: natal charts from a record block, and the
// derived charts (returns, relationship and meld charts) through the objects the library
// leaves the host to lay out.
#ifndef HOST_CHART_CAST_H
#define HOST_CHART_CAST_H

#include <string>
#include <vector>

#include "engine/model/birth_data.h"
#include "engine/model/chart_record.h"
#include "engine/sky/fixed_stars.h"
#include "engine/sky/points.h"
#include "engine/sky/sky_source.h"
#include "orbexa.h"

namespace host {

struct Settings {
  signed char house_system = 8;  // Placidus
  bool sidereal = false;
  bool mean_node = false;
  // Chosen by the host, on top of the library's chart (house_system kWholeSignHouses, see
  // below):
  // the part of fortune by the night formula (ascendant + Sun - Moon) when the Sun is below
  // the horizon, instead of the day formula (ascendant + Moon - Sun) always;
  bool sect_fortune = false;
  // the theory's solar terms (nutation and the Sun's perturbations) on the Sun and the
  // planets: measured against Swiss Ephemeris they are the more accurate (docs/accuracy.md),
  // hence the default.
  bool solar_terms = true;
  // Where the positions come from (the theory of the library, or Swiss Ephemeris) and, for a
  // sidereal chart, the ayanamsa (Fagan-Bradley: the library's own sidereal offset).
  SkySource ephemeris = SkySource::kTheory;
  Ayanamsa ayanamsa;
  // The points beyond the record's to compute and show (sky/points.h), in order.
  std::vector<int> points;
  // The fixed stars (sky/fixed_stars.h; Swiss Ephemeris only) and the orb of their
  // conjunctions to the chart's points, degrees in (0, kLargestStarOrb].
  bool stars = false;
  double star_orb = kDefaultStarOrb;
};

// The sky source, zodiac, ayanamsa and node of `s`.
SkyChoice SkyChoiceOf(const Settings& s);
// Nothing when the sky source of `s` has its ayanamsa; else InputError naming `field` (the
// theory has no true-chitra nor galactic-center, which follow the apparent place of Spica and of
// the galactic centre), and its points (the theory has the mean Lilith only: InputError naming
// --ephemeris swiss for another).
void CheckAyanamsaSource(const Settings& s, const std::string& field);
// "Tropical zodiac, Placidus houses, true node, the library's theory" (the settings line of the
// text output; the zodiac as ZodiacTitle names it).
std::string SettingsTitle(const Settings& s);

// Whole-sign houses, the host's own system: house 1 is the ascendant's sign and each house a
// whole sign, the cusps at the signs' beginnings. The library takes this code as Placidus
// (any code beyond its nine); the host then puts the signs' cusps in their place.
inline constexpr signed char kWholeSignHouses = 9;

// The nine house systems of the library and whole-sign houses by name (case ignored); throws InputError naming `field`.
signed char HouseSystemCode(const std::string& field, const std::string& name);
const char* HouseSystemName(signed char code);
// "placidus, koch, ..." for help texts and messages.
std::string HouseSystemNames();

DEFAULTS MakeDefaults(const Settings& s);

// The host's choices of `s` applied to a chart the library has computed at the record's
// instant: the Sun and the planets again with the solar terms, the part of fortune by the
// night formula, whole-sign cusps. Given a record calcmap computed (or one whose angles, Sun
// and Moon are those of one instant); `flag`-style planet selection: all. Returned: lon, lat,
// speed, retro, hlon, hlat, hspeed of the Sun and planets (solar terms); lon[12] (fortune);
// cusp[1 .. 13] (whole sign).
void ApplyHostSettings(RADIX* r, DEFAULTS* d, const Settings& s);

struct Chart {
  RADIX radix;
  DEFAULTS defaults;
  Settings settings;
  // The chosen system is not defined at this latitude and the cusps are Porphyry's.
  bool houses_fell_back = false;
  // The theory used beyond its documented windows (EraWarnings of the chart's instant).
  std::vector<std::string> warnings;
  // The points of settings.points at the chart's instant (none for a meld chart).
  std::vector<SkyPoint> points;
  // With settings.stars, the fixed stars at the chart's instant (none for a meld chart).
  std::vector<StarPlace> stars;
};

// A natal chart from a record block: calcmap on a chart record holding CastingBlock(block), the
// record as the host reads it, its positions then from the settings' sky source. InputError for
// a record whose texts do not read (FromBlock); with Swiss Ephemeris, for an instant beyond its
// files (CheckSwissSpan).
Chart CastChart(const RecordBlock& block, const Settings& s);

// The moment of a return, on the clock of the zone asked for.
struct ReturnMoment {
  CivilDate date;
  ClockTime time;
  int zone = 0;  // minutes east
};

// Solar return: searched from the birthday of `year`. Lunar return: the first at or after 0h of
// the day `after` on the return's clock (the zone given).
// The natal chart must have been cast with the settings given; with Swiss Ephemeris (the
// natal chart's settings) the search is libswe's crossing of the natal longitude: the solar
// return the crossing nearest the birthday's 0h on the zone's clock, the lunar the first at
// or after the day's 0h. MachineError when the search found nothing.
ReturnMoment SolarReturn(const Chart& natal, const CivilDate& birth, int year, int zone,
                         bool precess);
ReturnMoment LunarReturn(const Chart& natal, const CivilDate& after, int zone, bool precess);
// `count` lunar returns in a row, the first as LunarReturn finds it (count in
// [1, kMostLunarReturns]).
inline constexpr int kMostLunarReturns = 240;  // twenty years of months: a list still read
std::vector<ReturnMoment> LunarReturns(const Chart& natal, const CivilDate& after, int zone,
                                       bool precess, int count);

// The place of a meld chart.
struct MeldPlace {
  std::string place;    // code page 1252, at most 40 characters
  std::string country;  // at most 2
  int zone = 0, lon = 0, lat = 0;
};

// Two people, through the two-chart object.
Chart Relationship(const Chart& a, const Chart& b, const Settings& s);
Chart Meld(const Chart& a, const Chart& b, const MeldPlace& place, const Settings& s);
// Three to fifteen people that the library reads by key (code page 1252, upper case) from the
// open table `table` (the library's object, with the index on the key attached); the names
// read are returned in `names` (code page 1252). The library casts their members from the table
// by its theory: their meld is refused with Swiss Ephemeris (InputError naming --ephemeris).
Chart Relationship(TLedrix* table, const std::vector<std::string>& keys, const Settings& s,
                   std::vector<std::string>* names);
Chart Meld(TLedrix* table, const std::vector<std::string>& keys, const MeldPlace& place,
           const Settings& s, std::vector<std::string>* names);

}  // namespace host

#endif
