// SPDX-License-Identifier: MIT
// The exact transits of a period: the instants at which a moving body of the sky stands at
// the exact angle of an aspect to a fixed point of a natal chart.
//
// A bracketing search of its own: every moving body is sampled at a fixed step across the
// period (one evaluation of the theory per body and step, shared by every target), each
// target's signed distance is watched for a change of sign between two samples, and each
// bracket so found is narrowed by regula falsi (the Illinois variant) on fresh evaluations of
// that one body. Every loop is bounded by the limits below.
#ifndef HOST_TRANSIT_SEARCH_H
#define HOST_TRANSIT_SEARCH_H

#include <vector>

#include "engine/forecast/sky_positions.h"

namespace host {

// Samples one day apart. The Moon, the fastest body, moves at most 15.4 degrees a day, so
// between two samples a body's distance to a target changes by far less than the 180 degrees
// at which it wraps, and a body that is not near a station crosses each target at most once
// between two samples. Near a station a planet may touch a target and turn back within one
// day; such a pair of crossings, less than a day apart and a few seconds of arc deep, is not
// seen: astrologers read it as one long contact, which the crossings on either side show.
inline constexpr double kTransitSampleDays = 1.0;
// A period is at most a century: the samples (one per body and day) and the list stay within
// a few tens of megabytes, and the theory's outer-planet terms fade out beyond 2110 anyway.
inline constexpr double kMostTransitDays = 36525.0 + 1.0;
// A bracket is narrowed until it is shorter than this (a tenth of a second): well below the
// minute to which the instants are shown, and above the rounding noise of the day number.
inline constexpr double kTransitToleranceDays = 1.0e-6;
// Regula falsi reaches that within about ten steps from a one-day bracket; bisection would
// need 20. After this many the bracket's midpoint is taken as it stands.
inline constexpr int kMostRefineSteps = 80;
// Two samples of a distance on either side of zero make a crossing only when they differ by
// less than this (degrees); a larger difference is the wrap from +180 to -180.
inline constexpr double kLargestSampleJump = 90.0;

// A fixed natal point and a kind of aspect to it.
struct TransitTarget {
  int point = 0;      // body index of the natal chart (13 ascendant, 14 midheaven)
  double lon = 0;     // its longitude, degrees
};
struct TransitAngle {
  int kind = 0;       // the caller's number for the aspect
  int angle = 0;      // whole degrees in [0, 180]
};

struct TransitQuery {
  double from_jd = 0, to_jd = 0;   // the period, day numbers (UT); to_jd - from_jd in
                                   // [0, kMostTransitDays]
  std::vector<int> bodies;         // moving bodies, body indexes 1 .. 11
  std::vector<TransitTarget> targets;
  std::vector<TransitAngle> angles;
};

struct TransitEvent {
  double jd = 0;       // the exact instant, day number (UT), in [from_jd, to_jd]
  int body = 0;        // the moving body
  int point = 0;       // the natal point
  int kind = 0, angle = 0;
  double body_lon = 0; // the moving body's longitude then, degrees
  double speed = 0;    // its daily motion then, degrees per day (negative: retrograde)
};

// Every exact transit of the query's bodies to its targets at its angles in the period,
// sorted by instant (then body, point, angle). An angle A other than 0 and 180 is met on both
// sides, at target + A and target - A. Given a query with a period within the limit (longer
// periods are cut to it) and bodies in 1 .. 11.
std::vector<TransitEvent> FindTransits(Sky& sky, const TransitQuery& query);

}  // namespace host

#endif
