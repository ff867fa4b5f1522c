// SPDX-License-Identifier: MIT
// The Swiss Ephemeris source of the engine: chart records, single positions and the Sun's and
// the Moon's crossings computed by the Swiss module (swiss_module.h), loaded at the first call.
// Instants are Julian days of universal time unless a contract says day number (the chart
// record's jd, the Julian day - 2415020.0).
#ifndef HOST_SKY_SWISS_SKY_H
#define HOST_SKY_SWISS_SKY_H

#include <string>

#include "engine/sky/sky_source.h"
#include "orbexa.h"

namespace host {

// The folder of the data files: $ORBEXA_SWISS_EPHE when set, else Debian's
// /usr/share/libswe/ephe (swe-standard-data: 5400 BC to AD 5400).
std::string SwissDataFolder();

// The span of the data files, Julian days (UT), and as text ("-5400-01-01 to 5400-01-01").
// MachineError when the module or its files cannot be loaded.
struct SwissSpan {
  double first = 0, last = 0;
  std::string text;
};
const SwissSpan& SwissFilesSpan();

// Nothing, when `jd` (Julian day, UT) lies within the files' span; else InputError naming
// `what` ("the chart's instant", "--to"), the date and the span, e.g. "the chart's instant:
// 6000-01-01 is outside the span of the Swiss Ephemeris files (-5400-01-01 to 5400-01-01)".
void CheckSwissSpan(const std::string& what, double jd);

// Given:    `r`, a chart record whose jd, geolat and geolon stand (as calcmap leaves them);
//           `house_code`, the library's house system code (0 .. 8; another code: Placidus).
// Returned: from Swiss Ephemeris at that instant and place, in the zodiac of `c`: with
//           `bodies`, lon, lat, speed, retro of bodies 1 .. 11 and 15 (the south node opposite
//           the node), hlon, hlat, hspeed (tropical, by heliocentric index); always obliq and
//           ramc (true obliquity, apparent sidereal time), asc, mc, vertex, eastpoint, cusp[1 ..
//           13], lon[13], lon[14] (the midheaven always the upper meridian's), sid_offset (minus the true ayanamsa; 0 tropical). The part of
//           fortune is left to the caller. `*fell_back` true when the system is not defined at
//           that latitude and the cusps are Porphyry's.
//           InputError (CheckSwissSpan) beyond the files; MachineError when the module fails.
void SwissChart(RADIX* r, const SkyChoice& c, signed char house_code, bool bodies,
                bool* fell_back);

// Longitude (degrees, [0, 360), in the zodiac of `c`) and daily motion (degrees per day) of
// body 1 .. 11 of the chart record (Sun .. Pluto, the node of `c`) at Julian day `jd` (UT).
// Errors as SwissChart.
double SwissLongitude(const SkyChoice& c, int body, double jd, double* speed);

// Body `swe_body` (libswe's number) at Julian day `jd` (UT) in the zodiac of `c`: longitude
// (degrees, [0, 360)), latitude (degrees), daily motion. InputError naming `name` and the date
// where libswe has no position (beyond the files of that body).
void SwissPointPosition(const SkyChoice& c, int swe_body, double jd, const char* name,
                        double* lon, double* lat, double* speed);

// The fixed star `designation` (as the star file knows it) at Julian day `jd` (UT) in the zodiac
// of `c`: longitude (degrees, [0, 360)) and latitude. MachineError naming `name` when the star
// file does not give it.
void SwissStarPosition(const SkyChoice& c, const char* designation, double jd, const char* name,
                       double* lon, double* lat);

// The ayanamsa of `c` at `jd` (degrees; `true_value` with the nutation in longitude).
double SwissAyanamsa(const SkyChoice& c, double jd, bool true_value);

// The first Julian day (UT) after `jd` at which the Sun (`moon` false) or the Moon reaches
// longitude `target` (degrees, in the zodiac of `c`: sidereal when c.sidereal). MachineError
// when libswe finds none.
double SwissCrossing(const SkyChoice& c, bool moon, double target, double jd);

}  // namespace host

#endif
