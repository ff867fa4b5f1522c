// Aspects between chart points: the eleven kinds, their orbs by aspect and by body class, and
// whether an aspect is applying or separating. Pure functions of longitudes and daily motions;
// nothing here reads a chart record or a file (the orbs come from settings.h).
#ifndef HOST_ASPECTS_H
#define HOST_ASPECTS_H

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The eleven aspects in longitude, in this order everywhere (tables, the settings file, the
// wheel's grid and lines), then the two in declination: the parallel (the same declination,
// both north or both south) and the contraparallel (the same declination on either side of the
// equator). The aspects in declination have no line on the wheel and no place in the searches
// of exact transits; they stand in a chart's own aspect list and grid.
enum AspectKind : int {
  kConjunction, kOpposition, kTrine, kSquare, kSextile, kQuincunx,
  kSemiSextile, kSemiSquare, kSesquiquadrate, kQuintile, kBiquintile,
  kAspectKinds,  // the count of the aspects in longitude
  kParallel = kAspectKinds, kContraparallel,
  kAllAspectKinds  // the count of every kind
};
// True for kParallel and kContraparallel.
inline constexpr bool InDeclination(int kind) { return kind >= kAspectKinds; }

struct AspectInfo {
  const char* key;      // "semi-sextile": the settings file's and the JSON's name
  const char* name;     // "Semi-sextile": for text
  int angle;            // exact angle, whole degrees in [0, 180] (0 for the two in declination)
  double default_orb;   // degrees, before the body class factor (in declination: no factor)
  bool major;           // the five of Ptolemy
  const char* glyph;    // UTF-8 symbol for the wheel (text presentation; see the wheel)
};
// kind in [0, kAllAspectKinds).
const AspectInfo& Aspect(int kind);
// The kind whose key is `key` (exact, lower case), or nullopt.
std::optional<int> AspectByKey(const std::string& key);

// Classes of chart points for the orbs: Sun and Moon; Mercury, Venus, Mars; Jupiter, Saturn;
// Uranus, Neptune, Pluto; the nodes and the part of fortune; the ascendant and the midheaven.
enum BodyClass : int { kClassLuminaries, kClassPersonal, kClassSocial, kClassOuter, kClassPoints, kClassAngles, kBodyClasses };
const char* BodyClassKey(int body_class);  // "luminaries", "personal", ...
// The class of a body is in its row of the chart's points (bodies.h: BodyClassOf).

// Orbs and which aspects are looked for.
//   orb of a pair = orb[kind] * the larger of factor[class of a], factor[class of b]
//   (in declination: orb[kind] alone)
struct AspectSettings {
  std::array<double, kAllAspectKinds> orb{};     // degrees, each in [0, 30]
  std::array<double, kBodyClasses> factor{};     // each in [0, 3]
  std::array<bool, kAllAspectKinds> enabled{};   // kinds looked for
  // The orbs of the moving charts' aspects to the natal points, degrees in [0, 30], every kind
  // alike and without the class factors: a progressed or directed point moves about a degree
  // a year, so a natal orb would hold one aspect for a decade.
  double progressed_orb = 1.0;
  double directed_orb = 1.0;
  // The orb of a point to a midpoint, degrees in [0, 30].
  double midpoint_orb = 1.5;
  // The defaults: orbs 8 8 7 7 5 3 2 2 2 1.5 1.5 (in kind order), parallel and contraparallel
  // 1, factors luminaries 1.25, the others 1; all thirteen kinds enabled; progressions and
  // directions 1, midpoints 1.5.
  static AspectSettings Defaults();
  // Degrees within which `kind` holds between bodies `a` and `b` (body indexes).
  double OrbFor(int kind, int a, int b) const;
  // These settings with every kind's orb `orb` and every factor 1 (kinds enabled as they
  // are): the orbs of the progressed or directed chart's aspects to the natal one.
  AspectSettings WithOneOrb(double orb) const;
};

// A point of a chart as the aspects see it.
struct AspectPoint {
  int body = 0;        // body index of the chart record (1 Sun .. 15 south node)
  double lon = 0;      // ecliptic longitude, degrees (any value; reduced to [0, 360))
  double speed = 0;    // daily motion, degrees per day (0 for a point taken as fixed)
  // Declination, degrees in [-90, 90], and its daily motion; NaN where it is not known (the
  // point then has no aspect in declination).
  double decl = std::numeric_limits<double>::quiet_NaN();
  double decl_speed = 0;
};

struct AspectHit {
  int a = 0, b = 0;    // body indexes of the two points, as given
  int kind = 0;        // AspectKind
  const char* name = "";  // Aspect(kind).key
  int angle = 0;       // Aspect(kind).angle
  double orb = 0;      // separation minus the aspect's angle, degrees, in [-allowed, allowed];
                       // in declination: decl a - decl b (parallel), decl a + decl b
                       // (contraparallel)
  double allowed = 0;  // the orb the settings allow for this pair, degrees
  bool applying = false;  // the separation moves towards the exact angle (false when exact or
                          // when neither point moves)
};


// The aspect between two points: the enabled kind with the smallest |orb| within its allowed
// orb, or nullopt. Applying or separating from the two daily motions.
std::optional<AspectHit> AspectBetween(const AspectPoint& a, const AspectPoint& b,
                                       const AspectSettings& settings);

// The aspect in declination between two points with declinations: the enabled one of parallel
// and contraparallel with the smaller |orb| within its orb (the parallel when both are equal),
// or nullopt (also when a declination is NaN).
std::optional<AspectHit> ParallelBetween(const AspectPoint& a, const AspectPoint& b,
                                         const AspectSettings& settings);

// The aspects within one chart: every pair i < j of `points` (at most one aspect in longitude
// per pair), in the order of the points, then the aspects in declination in the same order; a
// pair of two angles (ascendant and midheaven) is left out.
std::vector<AspectHit> FindAspects(const std::vector<AspectPoint>& points,
                                   const AspectSettings& settings);

// The aspects between two charts (transits to natal, synastry): every pair of one point of
// `outer` (field a) and one of `inner` (field b), in the order of outer, then inner.
std::vector<AspectHit> FindCrossAspects(const std::vector<AspectPoint>& outer,
                                        const std::vector<AspectPoint>& inner,
                                        const AspectSettings& settings);

}  // namespace host

#endif
