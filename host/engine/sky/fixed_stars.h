// SPDX-License-Identifier: MIT
// The fixed stars astrologers read in a chart, from the star file of Swiss Ephemeris
// (sefstars.txt): their places at the chart's instant, and their conjunctions to the chart's
// points within an orb.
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
