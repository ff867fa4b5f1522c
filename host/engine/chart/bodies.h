// The chart's points, once: for each body index of the chart record (BODY_SUN .. BODY_SOUTH_NODE
// of orbexa.h) its name, JSON key, glyph and orb class, and in which lists it stands (the
// bodies shown, the points of a chart's own aspects, the points of aspects between two charts).
// A body added to the chart is a row of this table (and its computation); every listing,
// report, wheel and page reads it from here.
#ifndef HOST_ENGINE_CHART_BODIES_H
#define HOST_ENGINE_CHART_BODIES_H

#include <vector>

#include "engine/chart/aspects.h"
#include "orbexa.h"

namespace host {

struct BodyInfo {
  int index;             // body index of the chart record
  const char* name;      // "North Node"
  const char* key;       // for JSON: "north_node"
  const char* glyph;     // the symbol on the wheel (UTF-8), or a short text ("Asc")
  BodyClass orb_class;   // which factor of the settings widens its orbs
  bool shown;            // listed and drawn as a body of the chart
  bool own_aspects;      // a point of the aspects within its chart
  bool cross_aspects;    // a point of the aspects between two charts (transits, synastry)
  bool fixed;            // an angle: taken as fixed (speed 0), its longitude the record's asc/mc
};

// The lots (techniques/lots.h) drawn on a wheel on request, in the order of their set: body
// numbers of their own beyond the chart record's, in no list of the record's points.
inline constexpr int kFirstLotBody = 21;
inline constexpr int kLotBodies = 8;

// Every point of the chart, in the order of the lists: Sun .. Pluto, north node, south node,
// part of fortune, ascendant, midheaven.
const std::vector<BodyInfo>& Bodies();
// The row of body index `body`; null for an index the chart has not.
const BodyInfo* FindBody(int body);

// Name, JSON key and glyph of a body index; "?" for an index the chart has not.
const char* BodyName(int body);
const char* BodyKey(int body);
const char* BodyGlyph(int body);
// The orb class of a body index; kClassPoints for an index the chart has not.
int BodyClassOf(int body);

// The body indexes shown, in order: Sun .. Pluto, north node, south node, part of fortune.
const std::vector<int>& ShownBodies();

// Given: a computed chart record. Returned: the points of its own aspects (Sun .. Pluto with
// their daily motions, then the ascendant and the midheaven, fixed), with `angles` false
// without the angles; each with its declination and the declination's daily motion.
std::vector<AspectPoint> AspectPointsOf(const RADIX& r, bool angles = true);
// Given: a computed chart record. Returned: the points of the aspects between two charts
// (Sun .. Pluto and the north node with their daily motions; with `angles` the ascendant and
// the midheaven, fixed): a transit to the node, or a partner's Sun on it, is read as often.
// Declinations as AspectPointsOf.
std::vector<AspectPoint> CrossAspectPointsOf(const RADIX& r, bool angles);

}  // namespace host

#endif
