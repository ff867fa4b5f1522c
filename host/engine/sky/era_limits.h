// SPDX-License-Identifier: MIT
// Where the library's theory keeps its documented accuracy (docs/accuracy.md): the Sun, the
// Moon, Mercury to Mars and the node were measured against Swiss Ephemeris from 1700 to 2110;
// Jupiter to Pluto hold their minute of arc only from 1780 to 2040, where their tabulated
// corrections are full, and fall back to mean orbits beyond (Uranus 55' off in 1650, Pluto
// degrees off in 500). A chart, return, transit period or progression outside a window says so.
#ifndef HOST_SKY_ERA_LIMITS_H
#define HOST_SKY_ERA_LIMITS_H

#include <string>
#include <vector>

#include "engine/sky/sky_source.h"

namespace host {

// Given:    the source of the positions; the first and last Julian day (universal time) of
//           what was computed from them (the same day for one chart).
// Returned: one warning line per window of the theory that [first, last] leaves, naming the
//           bodies, the window and `--ephemeris swiss`; none inside the windows, and none for
//           Swiss Ephemeris (whose span is refused outright beyond its files).
std::vector<std::string> EraWarnings(SkySource source, double first, double last);

}  // namespace host

#endif
