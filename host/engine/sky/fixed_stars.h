// SPDX-License-Identifier: MIT
// The fixed stars astrologers read in a chart, from the star file of Swiss Ephemeris
// (sefstars.txt): their places at the chart's instant (their contacts with the chart's points
// are found in chart/chart_view.h).
#ifndef HOST_SKY_FIXED_STARS_H
#define HOST_SKY_FIXED_STARS_H

#include <vector>

#include "engine/sky/sky_source.h"

namespace host {

// The orb of a star's conjunction unless one is asked for (--star-orb), and the largest taken.
inline constexpr double kDefaultStarOrb = 1.0, kLargestStarOrb = 10.0;

struct StarPlace {
  const char* name;         // "Algol"
  const char* designation;  // Bayer's as the star file has it (",bePer"): names repeat there
  double lon = 0, lat = 0;  // degrees, ecliptic of date (in the zodiac of the chart)
  // Right ascension, degrees in [0, 360), and declination, degrees, north positive: equator
  // of date. FixedStars leaves them 0; the chart that holds the star fills them from lon and
  // lat by the transform of its own points (chart/declinations.h).
  double ra = 0, decl = 0;
};

// The 35 stars of the list, in the order of their longitude in 2000 (Algol .. Achernar).
// Given: a Swiss Ephemeris sky `c`, Julian day `jd` (UT). MachineError when the star file does
// not give one of them.
std::vector<StarPlace> FixedStars(const SkyChoice& c, double jd);

// How many stars the list holds, and the name of the k-th (for help texts).
int FixedStarCount();
const char* FixedStarName(int k);

}  // namespace host

#endif
