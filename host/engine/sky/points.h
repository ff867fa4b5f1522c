// SPDX-License-Identifier: MIT
// The chart's points beyond the record's fifteen, chosen per chart (--bodies, the settings
// file's [sky] bodies): the centaurs Chiron and Pholus and the four asteroids of the old
// astrology (Swiss Ephemeris only: the theory has no orbits for them), and the black moon Lilith,
// the lunar apogee, mean (a polynomial, both sources) or osculating (Swiss Ephemeris).
#ifndef HOST_SKY_POINTS_H
#define HOST_SKY_POINTS_H

#include <string>
#include <vector>

#include "engine/sky/sky_source.h"

namespace host {

// Body indexes of these points, after the record's BODY_SOUTH_NODE (15); the chart keeps them
// beside the record (Chart::points), the body table names them (bodies.h).
inline constexpr int kBodyChiron = 16, kBodyPholus = 17, kBodyCeres = 18, kBodyPallas = 19,
                     kBodyJuno = 20, kBodyVesta = 21, kBodyMeanLilith = 22, kBodyTrueLilith = 23;
inline constexpr int kFirstPoint = kBodyChiron, kLastPoint = kBodyTrueLilith;

// One point at the chart's instant: ecliptic longitude (degrees, [0, 360), with the chart's
// sidereal offset when sidereal), latitude (degrees) and daily motion (degrees per day).
struct SkyPoint {
  int index = 0;
  double lon = 0, lat = 0, speed = 0;
};

// "chiron, pholus, ceres, pallas, juno, vesta, lilith, true-lilith" (case ignored, spaces
// allowed), or "none"; the indexes in the order given, each once. InputError naming `field` and
// the value otherwise.
std::vector<int> ParsePoints(const std::string& field, const std::string& list);
// The list's form of one point ("true-lilith").
const char* PointKey(int index);
// "chiron, pholus, ..." for help texts.
std::string PointKeys();
// Whether the theory computes `index` (the mean Lilith only).
bool TheoryHasPoint(int index);

// Given:    the sky of the chart, the points chosen (TheoryHasPoint for each with the theory),
//           the Julian day (UT) and the chart's sidereal offset (degrees; 0 tropical).
// Returned: each point at that instant, in the order given. InputError where Swiss Ephemeris
//           has no position of a point at that date (its asteroid files end: Chiron from AD 675
//           to 4650), naming the point and the date.
std::vector<SkyPoint> ComputePoints(const SkyChoice& c, const std::vector<int>& which, double jd,
                                    double sid_offset);

// Given:    `jd`, a Julian day (taken as universal time: delta T, a minute now, moves the
//           result 0.3").
// Returned: the mean lunar apogee on the ecliptic of date: `*lon` degrees in [0, 360), `*lat`
//           degrees in [-5.15, 5.15]. The mean perigee and node of the lunar theory (Chapront
//           et al., as Meeus gives them, chapter 47) set the apogee in the mean orbit, inclined
//           5.145 degrees; the point of the orbit is then referred to the ecliptic.
void MeanLunarApogee(double jd, double* lon, double* lat);

}  // namespace host

#endif
