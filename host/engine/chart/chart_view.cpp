// SPDX-License-Identifier: MIT
// Building what is shown of a chart; see chart_view.h.
#include "engine/chart/chart_view.h"
#include "engine/chart/bodies.h"
#include "engine/chart/declinations.h"
#include "orbexa.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "engine/model/angles.h"

namespace host {
namespace {

// Azimuth and altitude, prime vertical longitude and latitude. North of the equator these are
// the library's local_space and prime_vertical. South of it those turn their frame by the wrong
// tilt (every point comes out opposite, and the zenith off the prime vertical), so the same
// rotation as in the north is made here with the library's coord_conv: horizon frame tilted by
// latitude - 90 degrees, prime vertical frame by the latitude.
void HorizonAndPrimeVertical(RADIX& r, double ra, double decl, BodyView* b) {
  const double lat = r.geolat;
  if (lat >= 0) {
    local_space(&r, ra, decl, &b->azimuth, &b->altitude);
    prime_vertical(&r, ra, decl, &b->pv_lon, &b->pv_lat);
    return;
  }
  constexpr double kHalfPi = 1.5707963267948966;
  const double ramc = r.ramc;
  const double hour = torad(ra) - (ramc + kHalfPi);
  double p = 0, q = 0;
  coord_conv(torad(decl), hour, lat - kHalfPi, &p, &q);
  b->azimuth = todeg(q);
  b->altitude = todeg(p);
  coord_conv(torad(decl), hour, lat, &p, &q);
  b->pv_lon = todeg(q);
  b->pv_lat = todeg(p);
}

// Body `i` of chart `r` as shown: position, motion, retrograde flag, and the house of chart
// `houses` it stands in (its own chart's, or the inner chart's for an outer ring). The record
// keeps no flag for the nodes: they are retrograde when the north node's daily motion is
// negative (the south node moves with it).
BodyView BodyOf(const RADIX& r, int i, const RADIX& houses) {
  BodyView b;
  b.index = i;
  b.lon = r.lon[i];
  b.lat = r.lat[i];
  b.speed = r.speed[i];
  b.retro = (i == BODY_NORTH_NODE || i == BODY_SOUTH_NODE) ? r.speed[BODY_NORTH_NODE] < 0
                                                          : r.retro[i] != 0;
  b.house = HouseOf(houses, b.lon);
  return b;
}

// A body's equatorial place (right ascension, declination, out of bounds) and, from it, its
// horizon and prime vertical coordinates; `work` is a copy of the record the transforms may use.
void PlaceOnTheSky(const RADIX& r, RADIX* work, BodyView* b) {
  const Equatorial e = EquatorialOf(r, b->lon, b->lat);
  b->ra = e.ra;
  b->decl = e.decl;
  b->out_of_bounds = OutOfBounds(r, e.decl);
  HorizonAndPrimeVertical(*work, e.ra, e.decl, b);
}

}  // namespace

int HouseOf(const RADIX& r, double lon) {
  for (int k = 1; k <= 12; ++k) {
    double start = r.cusp[k], end = r.cusp[k + 1];
    double span = modcircle(end - start);
    if (modcircle(lon - start) < span) return k;
  }
  return 1;
}

void BuildView(ChartView* view) {
  const RADIX& r = view->chart->radix;
  auto work = std::make_unique<RADIX>(r);
  view->bodies.clear();
  for (int i : ShownBodies()) {
    BodyView b = BodyOf(r, i, r);
    PlaceOnTheSky(r, work.get(), &b);
    view->bodies.push_back(b);
  }
  std::vector<AspectPoint> points = AspectPointsOf(r);
  // The points asked for, after the record's bodies, and in the chart's own aspects.
  for (const SkyPoint& p : view->chart->points) {
    BodyView b;
    b.index = p.index;
    b.lon = p.lon;
    b.lat = p.lat;
    b.speed = p.speed;
    b.retro = p.speed < 0;
    b.house = HouseOf(r, p.lon);
    PlaceOnTheSky(r, work.get(), &b);
    view->bodies.push_back(b);
    points.push_back({p.index, p.lon, p.speed});
  }
  AspectSettings settings = view->aspect_settings;
  if (view->harmonic != 1) settings.enabled[kParallel] = settings.enabled[kContraparallel] = false;
  view->aspects = FindAspects(points, settings);
}

OuterRing RingOf(const RADIX& outer, const RADIX& inner, const AspectSettings& settings,
                 const std::string& label) {
  OuterRing ring;
  ring.label = label;
  for (int i : ShownBodies()) ring.bodies.push_back(BodyOf(outer, i, inner));
  std::vector<AspectPoint> from = AspectPointsOf(outer);
  from.resize(10);  // Sun .. Pluto: the ring draws no angles of its own
  ring.aspects = FindCrossAspects(from, AspectPointsOf(inner), settings);
  const double asc = outer.asc, mc = outer.mc;
  ring.asc = asc;
  ring.mc = mc;
  return ring;
}

std::vector<StarHit> StarConjunctions(const ChartView& view) {
  const Chart& c = *view.chart;
  std::vector<std::pair<int, double>> points;
  for (const BodyView& b : view.bodies) points.push_back({b.index, b.lon});
  const double asc = c.radix.asc, mc = c.radix.mc;
  points.push_back({BODY_ASC, asc});
  points.push_back({BODY_MC, mc});
  std::vector<StarHit> hits;
  for (const StarPlace& s : c.stars)
    for (const auto& [body, lon] : points) {
      const double orb = SignedSeparation(s.lon, lon);
      if (std::fabs(orb) <= c.settings.star_orb)
        hits.push_back({s.name, s.lon, s.decl, body, orb, kConjunction, c.settings.star_orb});
    }
  return hits;
}

std::vector<StarHit> StarParallels(const ChartView& view) {
  std::vector<StarHit> hits;
  if (view.harmonic != 1) return hits;
  const Chart& c = *view.chart;
  // The points as the aspects see them, taken as fixed: a star's contact is listed, not timed.
  std::vector<AspectPoint> points;
  for (const BodyView& b : view.bodies) points.push_back({b.index, b.lon, 0.0, b.decl});
  const double asc = c.radix.asc, mc = c.radix.mc;
  for (const auto& [body, lon] : {std::pair{BODY_ASC, asc}, std::pair{BODY_MC, mc}})
    points.push_back({body, lon, 0.0, EquatorialOf(c.radix, lon, 0).decl});
  for (const StarPlace& s : c.stars) {
    const AspectPoint star{0, s.lon, 0.0, s.decl};
    for (const AspectPoint& p : points)
      if (const auto h = ParallelBetween(p, star, view.aspect_settings))
        hits.push_back({s.name, s.lon, s.decl, p.body, h->orb, h->kind, h->allowed});
  }
  return hits;
}

std::string HouseNote(const Chart& c) {
  if (!c.houses_fell_back) return "";
  double lat = c.radix.geolat * 180.0 / 3.141592653589793;
  return fmt::format(
      "Note: {} houses are not defined at latitude {:.2f}{}; the cusps are Porphyry's.",
      c.defaults.house_system == 5 ? "Koch" : "Placidus", std::fabs(lat), lat < 0 ? "S" : "N");
}

}  // namespace host
