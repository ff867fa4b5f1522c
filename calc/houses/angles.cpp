// SPDX-License-Identifier: MIT
// The frame of a chart: Julian centuries, mean obliquity, mean lunar node, sidereal offset,
// local sidereal time (ramc) and the four angles (ascendant, midheaven, vertex, east point).
// Each step stores its result, then yields once to the calling program.
#include <cmath>

#include "frame_of_date.h"
#include "house_math.h"
#include "model/host_yield.h"
#include "orbexa.h"

using orbexa::houses::circle;
using orbexa::houses::FrameTrig;
using orbexa::houses::kHalfPi;
using orbexa::houses::kPi;
using orbexa::houses::kTwoPi;
using orbexa::houses::kZeroSubstitute;
using orbexa::houses::quotient_direction;
using orbexa::houses::to_degrees;
using orbexa::houses::to_radians;

Angles::Angles(RADIX* radix_record, DEFAULTS* settings) : radix(radix_record), defaults(settings) {}

Angles::~Angles() {}

// T from the day number, the obliquity, the mean node, the sidereal offset when the settings
// ask for the sidereal zodiac (0 otherwise), and ramc, by the formulas of the frame of date.
void Angles::ramc() {
  RADIX* r = radix;
  const double t = orbexa::houses::julian_centuries(r->jd);
  r->tcent = t;
  r->obliq = orbexa::houses::mean_obliquity(t);
  node = orbexa::houses::mean_node(t);
  r->sid_offset = defaults->sidereal != 0 ? orbexa::houses::sidereal_offset(t, node) : 0.0;
  r->ramc = orbexa::houses::right_ascension_of_midheaven(t, r->ut, r->geolon);
  orbexa::yield_to_host();
}

namespace orbexa::houses {

bool beyond_polar_circle(double geolat, double obliq) {
  return std::fabs(geolat) >= kHalfPi - obliq;
}

bool east_of_midheaven(double direction, double midheaven) {
  double d = direction - midheaven;
  if (d < 0.0) d += kTwoPi;
  return d > 0.0 && d < kPi;
}

// The ascendant formula gives the rising point within the polar circles; beyond them, for part
// of the day, the setting one: the rising point lies east of the midheaven, the setting one
// west of it.
bool ascendant_formula_sets(const RADIX* r, const FrameTrig& t) {
  if (!beyond_polar_circle(r->geolat, r->obliq)) return false;
  const double y = t.cos_ramc;
  const double x = -t.sin_ramc * t.cos_obliq - t.tan_lat * t.sin_obliq;
  const double asc = quotient_direction(y, x, y);
  const double mc = quotient_direction(t.tan_ramc, t.cos_obliq, t.sin_ramc);
  return !east_of_midheaven(asc, mc);
}

// The inlined sines and cosines (any argument: far ones go to the library), the tangents as
// their quotients.
FrameTrig frame_trig(const RADIX* r) {
  const SineCosine ramc = sine_cosine(r->ramc), obliq = sine_cosine(r->obliq),
                   lat = sine_cosine(r->geolat);
  return FrameTrig{ramc.s, ramc.c, ramc.s / ramc.c, obliq.s, obliq.c, lat.s / lat.c};
}

}  // namespace orbexa::houses

namespace {

// The four angles' directions in radians, [0, 2pi), without the sidereal offset.
struct AngleDirections {
  double asc, mc, vertex, eastpoint;
};

// One evaluation of the trigonometry of ramc, obliquity and latitude and one four-lane arc
// tangent give all four angles by the quadrant rule (atan(y / x), plus pi when negative, plus
// pi more when the sine side is negative; pi/2 where x is exactly 0):
//   ascendant  y = cos ramc,  x = -sin ramc cos e - tan phi sin e
//   midheaven  y = tan ramc,  x = cos e, the sine side sin ramc (tan ramc has the sign of the
//              quadrant pair, not of the half of the circle)
//   vertex     the ascendant of the opposite meridian (ramc + pi) for the co-latitude,
//              y = -cos ramc, x = sin ramc cos e - sin e / tan phi; at latitude exactly 0 a
//              ten-millionth of a degree stands in, so that tan 0 is never divided by
//   east point the ascendant for latitude 0.
// The ascendant is the point of the ecliptic rising in the east: where the formula gives the
// setting point (beyond the polar circles, for part of the day) the opposite one is taken. The
// vertex is the western intersection of the prime vertical and the ecliptic: where the formula
// gives the eastern one (within the tropics, for part of the day) the opposite one is taken.
// Either is told by the side of the midheaven the point lies on.
AngleDirections angle_directions(const RADIX* r, const orbexa::houses::FrameTrig& t) {
  const double obliq = r->obliq, lat = r->geolat;
  const double sin_ramc = t.sin_ramc, cos_ramc = t.cos_ramc;
  const double sin_obliq = t.sin_obliq, cos_obliq = t.cos_obliq;
  const double tan_lat = t.tan_lat;
  const double vertex_tan_lat = lat == 0.0 ? std::tan(kZeroSubstitute) : tan_lat;
  const double y[4] = {cos_ramc, t.tan_ramc, -cos_ramc, cos_ramc};
  const double x[4] = {-sin_ramc * cos_obliq - tan_lat * sin_obliq, cos_obliq,
                       sin_ramc * cos_obliq - sin_obliq / vertex_tan_lat, -sin_ramc * cos_obliq};
  const double side[4] = {y[0], sin_ramc, y[2], y[3]};
  double d[4];
  orbexa::houses::quotient_direction_lanes<4>(y, x, side, d);
  AngleDirections a{d[0], d[1], d[2], d[3]};
  if (orbexa::houses::beyond_polar_circle(lat, obliq) &&
      !orbexa::houses::east_of_midheaven(a.asc, a.mc))
    a.asc = modcircle2(a.asc + kPi);
  if (std::fabs(lat) <= obliq && orbexa::houses::east_of_midheaven(a.vertex, a.mc))
    a.vertex = modcircle2(a.vertex + kPi);
  return a;
}

double to_longitude(const RADIX* r, double direction) {
  return circle(to_degrees(direction) + r->sid_offset);
}

AngleDirections angle_directions(const RADIX* r) {
  return angle_directions(r, orbexa::houses::frame_trig(r));
}

}  // namespace

namespace orbexa::houses {

void store_angles(RADIX* r, const FrameTrig& t) {
  const AngleDirections a = angle_directions(r, t);
  r->asc = to_longitude(r, a.asc);
  orbexa::yield_to_host();
  r->mc = to_longitude(r, a.mc);
  orbexa::yield_to_host();
  r->vertex = to_longitude(r, a.vertex);
  orbexa::yield_to_host();
  r->eastpoint = to_longitude(r, a.eastpoint);
  orbexa::yield_to_host();
}

}  // namespace orbexa::houses

void Angles::ascendant() {
  radix->asc = to_longitude(radix, angle_directions(radix).asc);
  orbexa::yield_to_host();
}

void Angles::midheaven() {
  radix->mc = to_longitude(radix, angle_directions(radix).mc);
  orbexa::yield_to_host();
}

void Angles::vertex() {
  radix->vertex = to_longitude(radix, angle_directions(radix).vertex);
  orbexa::yield_to_host();
}

void Angles::eastpoint() {
  radix->eastpoint = to_longitude(radix, angle_directions(radix).eastpoint);
  orbexa::yield_to_host();
}

// ramc, ascendant, midheaven, vertex and east point in this order, each with its yield; the
// four angles come from one evaluation.
void Angles::angles() {
  ramc();
  orbexa::houses::store_angles(radix, orbexa::houses::frame_trig(radix));
}
