// Midpoints: the points halfway between two of a chart's factors, sorted as the dials of 360 and
// 90 degrees show them, and the factors that stand on a midpoint at a multiple of 45 degrees
// (the hard aspects: conjunction, semi-square, square, sesquiquadrate, opposition), read on the
// 45 degree dial.
#ifndef HOST_ENGINE_TECHNIQUES_MIDPOINTS_H
#define HOST_ENGINE_TECHNIQUES_MIDPOINTS_H

#include <vector>

#include "engine/chart/aspects.h"
#include "orbexa.h"

namespace host {

// Given: two longitudes, degrees (any finite values). Returned: their nearer midpoint, degrees
// in [0, 360): halfway along the shorter arc between them (across 0 degrees where that arc
// crosses it); for two points exactly opposite, the one 90 degrees ahead of lon_a.
double NearerMidpoint(double lon_a, double lon_b);

// Given: a longitude, degrees. Returned: its place on a dial of `dial` degrees (90 or 45): the
// longitude reduced modulo the dial, in [0, dial).
double OnDial(double lon, double dial);

struct Midpoint {
  int a = 0, b = 0;   // body indexes, a before b in the order of the factors
  double lon = 0;     // the nearer midpoint, degrees in [0, 360)
};

struct MidpointContact {
  int point = 0;      // the factor on the midpoint
  int a = 0, b = 0;   // the midpoint's pair
  int angle = 0;      // 0, 45, 90, 135 or 180: the hard aspect of the factor to the midpoint
  double orb = 0;     // the factor's distance from the exact angle on the 45 degree dial,
                      // degrees in [-orb, orb], positive when the factor lies ahead
};

struct MidpointList {
  std::vector<int> factors;            // Sun .. Pluto, north node, ascendant, midheaven
  std::vector<Midpoint> by_longitude;  // every pair once, sorted on the 360 degree dial
  std::vector<Midpoint> by_dial90;     // the same, sorted on the 90 degree dial
  std::vector<MidpointContact> contacts;  // by midpoint (in by_longitude's order), then factor
};

// Given: a computed chart record; the orb, degrees in [0, 22.5]. Returned: the midpoints of its
// factors (CrossAspectPointsOf with the angles) and every factor within `orb` of a midpoint on
// the 45 degree dial, a pair's own two factors left out.
MidpointList Midpoints(const RADIX& r, double orb);

}  // namespace host

#endif
