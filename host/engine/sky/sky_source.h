// SPDX-License-Identifier: MIT
// Which ephemeris a chart is computed from: the calculation library's own theory (the default:
// fast, and within its documented minutes of arc from 1780 to 2040) or Swiss Ephemeris (the
// module of swiss_module.h, to the arcsecond over the span of its data files).
#ifndef HOST_SKY_SKY_SOURCE_H
#define HOST_SKY_SKY_SOURCE_H

#include <string>

#include "engine/sky/ayanamsa.h"

namespace host {

enum class SkySource { kTheory, kSwiss };

// "theory" or "swiss" (case ignored). InputError naming `field` and the value otherwise.
SkySource ParseSkySource(const std::string& field, const std::string& text);
// "theory", "swiss": the names the flag, the settings file and JSON use.
const char* SkySourceKey(SkySource s);
// How the text output names it: "the library's theory", "Swiss Ephemeris".
const char* SkySourceTitle(SkySource s);

// What a position depends on besides the instant: the source, the zodiac and its ayanamsa,
// and which node.
struct SkyChoice {
  SkySource source = SkySource::kTheory;
  bool sidereal = false;
  Ayanamsa ayanamsa;  // read when sidereal
  bool mean_node = false;
};

// The zodiac as the text output names it: "Tropical zodiac", "Sidereal zodiac (Lahiri)".
std::string ZodiacTitle(const SkyChoice& c);

}  // namespace host

#endif
