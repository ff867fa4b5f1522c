// The lots (Arabic parts): points as far from the ascendant as one chart factor is from
// another, by the formula of the day when the Sun is above the horizon and by the reversed one
// at night. The set, with each one's day formula (the night formula exchanges the two factors):
//   Fortune    Asc + Moon - Sun          Spirit   Asc + Sun - Moon
//   Eros       Asc + Venus - Spirit      Necessity Asc + Fortune - Mercury
//   Courage    Asc + Fortune - Mars      Victory  Asc + Jupiter - Spirit
//   Nemesis    Asc + Fortune - Saturn    Marriage Asc + Venus - Saturn
// Eros, Necessity, Courage, Victory and Nemesis are the lots of the planets of late antiquity
// (each taken from Fortune or Spirit); Marriage is the lot of marriage of men.
#ifndef HOST_ENGINE_TECHNIQUES_LOTS_H
#define HOST_ENGINE_TECHNIQUES_LOTS_H

#include <string>
#include <vector>

#include "orbexa.h"

namespace host {

struct Lot {
  int body;             // its number among the chart's points (bodies.h: kFirstLotBody + i)
  const char* key;      // "fortune", "spirit", "eros", ...
  const char* name;     // "Fortune"
  std::string formula;  // the formula taken: "Asc + Moon - Sun"
  double lon = 0;       // degrees in [0, 360)
};

// Given: a computed chart record. Returned: whether its Sun stands above the horizon (between
// the descendant and the ascendant through the midheaven): a day chart.
bool IsDayChart(const RADIX& r);

// Given: a computed chart record (asc and lon[1 .. 7]). Returned: the lots of the set above in
// its order, each by the day or the night formula as the chart is (IsDayChart). Fortune here
// is always by its sect; the chart's own part of fortune (lon[12]) follows the chart's setting.
std::vector<Lot> Lots(const RADIX& r);

}  // namespace host

#endif
