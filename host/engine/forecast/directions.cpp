// Directions; see directions.h.
#include "engine/forecast/directions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>

#include <fmt/format.h>

#include "engine/chart/bodies.h"
#include "engine/forecast/progressions.h"
#include "engine/model/angles.h"
#include "engine/text/errors.h"

namespace host {
namespace {

struct MethodName {
  DirectionMethod method;
  const char* key;
  const char* text;
};
constexpr MethodName kMethods[] = {
    {DirectionMethod::kSolarArc, "solar-arc",
     "solar arc: the progressed Sun's motion in longitude since birth (a day after birth for each "
     "tropical year of life)"},
    {DirectionMethod::kNaibod, "naibod", "Naibod: 0\u00B059'08.3\" (360 / 365.24219 degrees) for each year of life"},
    {DirectionMethod::kOneDegree, "one-degree", "one degree for each year of life"},
};

const MethodName& Named(DirectionMethod m) {
  for (const MethodName& n : kMethods)
    if (n.method == m) return n;
  return kMethods[0];
}

double YearsOf(double birth_jd, double jd) { return (jd - birth_jd) / kDaysPerProgressedYear; }

}  // namespace

DirectionMethod DirectionMethodOf(const std::string& field, const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const MethodName& n : kMethods)
    if (lower == n.key) return n.method;
  throw InputError(fmt::format("{}: '{}' is not a method of directions (solar-arc, naibod, one-degree)",
                               field, text));
}

const char* DirectionMethodKey(DirectionMethod m) { return Named(m).key; }
const char* DirectionMethodText(DirectionMethod m) { return Named(m).text; }

double DirectionArc(Sky& sky, DirectionMethod m, double birth_jd, double jd) {
  switch (m) {
    case DirectionMethod::kSolarArc:
      return SignedSeparation(sky.Longitude(1, birth_jd), sky.Longitude(1, ProgressedDay(birth_jd, jd)));
    case DirectionMethod::kNaibod: return kNaibodDegreesPerYear * YearsOf(birth_jd, jd);
    case DirectionMethod::kOneDegree: return YearsOf(birth_jd, jd);
  }
  return 0;
}

std::vector<DirectedPoint> DirectedPoints(const RADIX& natal, double arc) {
  std::vector<DirectedPoint> out;
  for (int body : ShownBodies()) {
    const double lon = natal.lon[body];
    out.push_back({body, lon, modcircle(lon + arc)});
  }
  const double asc = natal.asc, mc = natal.mc;
  out.push_back({BODY_ASC, asc, modcircle(asc + arc)});
  out.push_back({BODY_MC, mc, modcircle(mc + arc)});
  return out;
}

std::vector<AspectHit> DirectedAspects(const RADIX& natal, double arc, double rate,
                                       const AspectSettings& aspects, double orb) {
  std::vector<AspectPoint> fixed = CrossAspectPointsOf(natal, true), moved = fixed;
  for (AspectPoint& p : moved) {
    p.lon = modcircle(p.lon + arc);
    p.speed = rate;
  }
  for (AspectPoint& p : fixed) p.speed = 0;
  std::vector<AspectHit> hits = FindCrossAspects(moved, fixed, aspects.WithOneOrb(orb));
  // Every point stands at the arc from its own natal place: that says nothing of the point.
  std::erase_if(hits, [](const AspectHit& h) { return h.a == h.b; });
  return hits;
}

std::vector<DirectionEvent> FindDirections(Sky& sky, DirectionMethod m, const RADIX& natal,
                                           double from_jd, double to_jd,
                                           const std::vector<TransitAngle>& angles) {
  const double birth = natal.jd;
  const double arc_from = DirectionArc(sky, m, birth, from_jd), arc_to = DirectionArc(sky, m, birth, to_jd);
  // The instant at which the arc reaches `arc`: the rates are linear in time; the solar arc
  // grows with the progressed Sun, which never stands still, and is bisected.
  auto instant = [&](double arc) {
    if (m == DirectionMethod::kNaibod) return birth + arc / kNaibodDegreesPerYear * kDaysPerProgressedYear;
    if (m == DirectionMethod::kOneDegree) return birth + arc * kDaysPerProgressedYear;
    double lo = from_jd, hi = to_jd;
    for (int step = 0; step < 200 && hi - lo > kTransitToleranceDays; ++step) {
      const double mid = 0.5 * (lo + hi);
      (DirectionArc(sky, m, birth, mid) < arc ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  };
  const std::vector<AspectPoint> points = CrossAspectPointsOf(natal, true);
  std::vector<DirectionEvent> out;
  for (const AspectPoint& d : points)
    for (const AspectPoint& n : points) {
      if (d.body == n.body) continue;
      for (const TransitAngle& a : angles)
        for (int side : {1, -1}) {
          if (side < 0 && (a.angle == 0 || a.angle == 180)) continue;
          // The arcs at which the directed point stands at the angle: one a turn.
          const double first = modcircle(n.lon + side * a.angle - d.lon);
          for (double arc = first + 360.0 * std::ceil((arc_from - first) / 360.0); arc <= arc_to; arc += 360.0) {
            if (arc < arc_from) continue;
            out.push_back({instant(arc), arc, d.body, n.body, a.kind, a.angle});
          }
        }
    }
  std::sort(out.begin(), out.end(), [](const DirectionEvent& x, const DirectionEvent& y) {
    return std::tie(x.jd, x.directed, x.natal, x.angle) < std::tie(y.jd, y.directed, y.natal, y.angle);
  });
  return out;
}

}  // namespace host
