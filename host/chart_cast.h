// Casting charts through the calculation library: natal charts from a record block, and the
// derived charts (returns, relationship and meld charts) through the objects the library
// leaves the host to lay out.
#ifndef HOST_CHART_CAST_H
#define HOST_CHART_CAST_H

#include <string>
#include <vector>

#include "birth_data.h"
#include "chart_record.h"
#include "orbexa.h"

namespace host {

class ChartTable;

struct Settings {
  signed char house_system = 8;  // Placidus
  bool sidereal = false;
  bool mean_node = false;
};

// The nine house systems by name (case ignored); throws InputError naming `field`.
signed char HouseSystemCode(const std::string& field, const std::string& name);
const char* HouseSystemName(signed char code);
// "placidus, koch, ..." for help texts and messages.
std::string HouseSystemNames();

DEFAULTS MakeDefaults(const Settings& s);

struct Chart {
  RADIX radix;
  DEFAULTS defaults;
  // The chosen system is not defined at this latitude and the cusps are Porphyry's.
  bool houses_fell_back = false;
};

// A natal chart from a record block (calcmap on a chart record holding the block).
Chart CastChart(const RecordBlock& block, const Settings& s);

// The moment of a return, on the clock of the zone asked for.
struct ReturnMoment {
  CivilDate date;
  ClockTime time;
  int zone = 0;  // minutes east
};

// Solar return: searched from the birthday of `year`. Lunar return: the first after `after`.
// The natal chart must have been cast with the settings given. MachineError when the search
// found nothing.
ReturnMoment SolarReturn(const Chart& natal, const CivilDate& birth, int year, int zone,
                         bool precess);
ReturnMoment LunarReturn(const Chart& natal, const CivilDate& after, int zone, bool precess);

// The place of a meld chart.
struct MeldPlace {
  std::string place;    // code page 1252, at most 40 characters
  std::string country;  // at most 2
  int zone = 0, lon = 0, lat = 0;
};

// Two people, through the two-chart object.
Chart Relationship(const Chart& a, const Chart& b, const Settings& s);
Chart Meld(const Chart& a, const Chart& b, const MeldPlace& place, const Settings& s);
// Three to fifteen people read from the open table by key (code page 1252, upper case); the
// names read are returned in `names` (code page 1252).
Chart Relationship(ChartTable& table, const std::vector<std::string>& keys, const Settings& s,
                   std::vector<std::string>* names);
Chart Meld(ChartTable& table, const std::vector<std::string>& keys, const MeldPlace& place,
           const Settings& s, std::vector<std::string>* names);

}  // namespace host

#endif
