// Directions: every natal point moved forward along the zodiac by one arc, the same for all,
// that grows with the years of life; and the aspects the directed points make to the natal
// ones. Three measures of the arc: the solar arc (how far the progressed Sun has moved in
// longitude since birth, progressions.h), Naibod's (the Sun's mean motion, 360 / 365.24219
// degrees, 0°59'08.3", for each year) and one degree for each year.
#ifndef HOST_FORECAST_DIRECTIONS_H
#define HOST_FORECAST_DIRECTIONS_H

#include <string>
#include <vector>

#include "engine/chart/aspects.h"
#include "engine/forecast/sky_positions.h"
#include "engine/forecast/transit_search.h"
#include "orbexa.h"

namespace host {

enum class DirectionMethod { kSolarArc, kNaibod, kOneDegree };

// "solar-arc", "naibod", "one-degree" (case ignored); InputError naming `field` and the text.
DirectionMethod DirectionMethodOf(const std::string& field, const std::string& text);
const char* DirectionMethodKey(DirectionMethod m);
// A line for the listing and --help: "solar arc: the progressed Sun's motion in longitude ...".
const char* DirectionMethodText(DirectionMethod m);

// Naibod's arc for a year of life, degrees: the Sun's mean daily motion, a day for a year.
inline constexpr double kNaibodDegreesPerYear = 360.0 / 365.24219;

// The arc of direction, degrees, at day number `jd` (UT) for a birth at `birth_jd` (the natal
// chart's jd): positive after birth, negative before. The solar arc is the progressed Sun's
// longitude (Sky, of the progressed day) minus its longitude at birth, both from `sky` so that
// the natal chart's settings (solar terms, zodiac) hold on both; in (-180, 180], which a life
// never leaves (the arc grows by about a degree a year). The others are the rate times the
// years (days / 365.24219).
double DirectionArc(Sky& sky, DirectionMethod m, double birth_jd, double jd);

// A directed point.
struct DirectedPoint {
  int body = 0;          // body index of the natal chart (13 ascendant, 14 midheaven)
  double natal = 0;      // its natal longitude, degrees
  double lon = 0;        // natal + arc, degrees in [0, 360)
};

// Given: a computed natal chart; an arc, degrees. Returned: the shown bodies (bodies.h), then
// the ascendant and the midheaven, each moved by the arc.
std::vector<DirectedPoint> DirectedPoints(const RADIX& natal, double arc);

// The aspects of the directed points that stand in the aspects between two charts
// (CrossAspectPointsOf: Sun .. Pluto, the north node, the angles) to the same natal points,
// within `orb` for every kind enabled in `aspects` (AspectSettings::WithOneOrb), leaving out a
// point's aspect to its own natal place (every point has that one, at the arc). `rate` is the
// arc's motion, degrees per day (for applying and separating).
std::vector<AspectHit> DirectedAspects(const RADIX& natal, double arc, double rate,
                                       const AspectSettings& aspects, double orb);

// An exact directed aspect of a period.
struct DirectionEvent {
  double jd = 0;       // day number (UT) at which it is exact
  double arc = 0;      // the arc then, degrees
  int directed = 0;    // the directed point
  int natal = 0;       // the natal point
  int kind = 0, angle = 0;
};

// Every exact aspect at `angles` (both sides of each angle other than 0 and 180) of the directed
// points to the other natal points (both CrossAspectPointsOf with the angles) while the arc runs from
// its value at `from_jd` to its value at `to_jd` (day numbers, from_jd <= to_jd), sorted by
// instant (then directed point, natal point, angle). The arc grows steadily, so each aspect is
// exact at one arc: the instant is that arc's, found exactly for the rates and by bisection to
// kTransitToleranceDays for the solar arc.
std::vector<DirectionEvent> FindDirections(Sky& sky, DirectionMethod m, const RADIX& natal,
                                           double from_jd, double to_jd,
                                           const std::vector<TransitAngle>& angles);

}  // namespace host

#endif
