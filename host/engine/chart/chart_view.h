// SPDX-License-Identifier: MIT
// What is shown of a cast chart: the bodies with their houses, the angles, the cusps, the
// aspects and, on request, local space and prime vertical coordinates. Every value is read
// from the chart record; nothing here changes it.
#ifndef HOST_CHART_VIEW_H
#define HOST_CHART_VIEW_H

#include <optional>
#include <string>
#include <vector>

#include "engine/chart/aspects.h"
#include "engine/chart/bodies.h"
#include "engine/chart/chart_cast.h"
#include "engine/model/chart_record.h"

namespace host {

struct BodyView {
  int index = 0;         // body index of the chart record
  double lon = 0, lat = 0, speed = 0;
  bool retro = false;
  int house = 0;         // 1..12
  // Horizon (azimuth from the east point through north) and prime vertical coordinates.
  double azimuth = 0, altitude = 0, pv_lon = 0, pv_lat = 0;
  // Equatorial coordinates of date (declinations.h), degrees, and whether the declination lies
  // beyond the obliquity.
  double ra = 0, decl = 0;
  bool out_of_bounds = false;
};

// An aspect of the chart (aspects.h): body indexes, kind, name, angle, orb, applying.
using AspectView = AspectHit;

// A second set of bodies, drawn by the wheel as an outer ring (a bi-wheel: transits, progressions,
// a partner in synastry). The wheel draws index, lon and retro of each body; with a ring set,
// the aspect lines and the grid show `aspects` (from a ring body, field a, to a chart body,
// field b: FindCrossAspects) instead of the chart's own.
struct OuterRing {
  std::string label;                // what the ring is, one line: "Transits 2026-12-24 13:00 UTC"
  std::vector<std::string> lines;   // its data, one line each (date, place, ...)
  std::vector<BodyView> bodies;
  std::vector<AspectView> aspects;
  // The ring's ascendant and midheaven, degrees: needed to draw the lines of aspects from them
  // (an aspect from a ring point that is neither in `bodies` nor given here has no line).
  std::optional<double> asc = std::nullopt, mc = std::nullopt;
};

struct ChartView {
  std::string kind;      // natal, solar return, lunar return, relationship, meld
  std::string title;     // first line
  std::vector<std::string> lines;  // what the chart is for, one line each
  std::optional<Person> person;    // the natal person, when the chart is one person's
  std::vector<std::string> members;  // names of the people of a combined chart
  std::optional<ReturnMoment> moment;  // the return's moment
  const Chart* chart = nullptr;
  std::vector<BodyView> bodies;
  std::vector<AspectView> aspects;
  AspectSettings aspect_settings = AspectSettings::Defaults();  // orbs and kinds looked for
  std::optional<OuterRing> outer;  // set: the wheel is a bi-wheel
  bool local_space = false, prime_vertical = false;
  // Points drawn on the wheel beside the bodies, not listed with them (the lots on request):
  // index (bodies.h), lon, house.
  std::vector<BodyView> extra_points;
  // The harmonic the chart's longitudes were multiplied by (harmonics.h), 1 for the chart
  // itself. A harmonic chart has no aspects in declination: its places are not the bodies'.
  int harmonic = 1;
};

// A contact of a fixed star of the chart with one of its points (the bodies shown, the points
// asked for, the ascendant, the midheaven).
//   kind kConjunction: within the settings' star orb in longitude; orb = point - star, degrees
//     in [-180, 180]; allowed = the star orb.
//   kind kParallel / kContraparallel: within the orb of that aspect in declination of the
//     view's aspect settings (as between two bodies); orb = decl point - decl star (parallel),
//     decl point + decl star (contraparallel), degrees; allowed = that orb.
struct StarHit {
  const char* star;
  double star_lon = 0, star_decl = 0;  // the star's longitude and declination, degrees
  int body = 0;
  double orb = 0;
  int kind = kConjunction;
  double allowed = 0;
};
// Given: a view whose bodies are built. Returned: every conjunction, by star and then in the
// order of the points.
std::vector<StarHit> StarConjunctions(const ChartView& view);
// Given: as StarConjunctions. Returned: every parallel and contraparallel (at most one of the
// two per star and point, the closer, as ParallelBetween chooses; none of a kind the settings
// leave out), by star and then in the order of the points. None in a harmonic chart, whose
// places are not the bodies' and so have no declination.
std::vector<StarHit> StarParallels(const ChartView& view);

// Fills bodies and aspects of `view` from `*view.chart`.
void BuildView(ChartView* view);

// The house (1..12) in which a longitude falls, by the cusps of the record.
int HouseOf(const RADIX& r, double lon);

// The ring of a second chart record around `inner`'s wheel: its shown bodies (ShownBodies, each
// with its house among inner's cusps) and the aspects from its Sun .. Pluto to inner's points
// (AspectPointsOf: Sun .. Pluto and the angles; FindCrossAspects), labelled `label`.
OuterRing RingOf(const RADIX& outer, const RADIX& inner, const AspectSettings& settings,
                 const std::string& label);

// The line that says the cusps fell back to Porphyry, or empty.
std::string HouseNote(const Chart& c);

}  // namespace host

#endif
