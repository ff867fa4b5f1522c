// The frame of a chart: Julian centuries, mean obliquity, mean lunar node, sidereal offset,
// local sidereal time (ramc) and the four angles (ascendant, midheaven, vertex, east point).
// Each step stores its result, then yields once to the calling program.
#include <cmath>

#include "frame_of_date.h"
#include "house_math.h"
#include "model/host_yield.h"
#include "orbexa.h"

using orbexa::houses::circle;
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

// The ascendant formula gives the rising point within the polar circles; beyond them, for part
// of the day, the setting one. Compared with the midheaven: the rising point lies in the half
// of the ecliptic after it, the setting one in the half before it.
bool ascendant_formula_sets(double ramc, double obliq, double geolat) {
  if (!beyond_polar_circle(geolat, obliq)) return false;
  const double sin_ramc = std::sin(ramc), cos_ramc = std::cos(ramc);
  const double y = cos_ramc;
  const double x = -sin_ramc * std::cos(obliq) - std::tan(geolat) * std::sin(obliq);
  const double asc = quotient_direction(y, x, y);
  const double mc = quotient_direction(std::tan(ramc), std::cos(obliq), sin_ramc);
  double d = asc - mc;
  if (d < 0.0) d += kTwoPi;
  return !(d > 0.0 && d < kPi);
}

}  // namespace orbexa::houses

namespace {

// The trigonometry the four angles share, evaluated once when angles() runs them in a row.
struct AngleTrig {
  double sin_ramc, cos_ramc, sin_obliq, cos_obliq, tan_lat;
};

AngleTrig angle_trig(const RADIX* r) {
  const double ramc = r->ramc, obliq = r->obliq;
  return AngleTrig{std::sin(ramc), std::cos(ramc), std::sin(obliq), std::cos(obliq),
                   std::tan(r->geolat)};
}

// The ascendant is the point of the ecliptic rising in the east: where the formula gives the
// setting point (beyond the polar circles), the opposite one.
double ascendant_direction(const RADIX* r, const AngleTrig& t) {
  const double y = t.cos_ramc;
  const double x = -t.sin_ramc * t.cos_obliq - t.tan_lat * t.sin_obliq;
  const double asc = quotient_direction(y, x, y);
  if (!orbexa::houses::ascendant_formula_sets(r->ramc, r->obliq, r->geolat)) return asc;
  return modcircle2(asc + kPi);
}

// Tropical midheaven direction, radians: the second correction looks at sin ramc, as tan ramc
// has the sign of the quadrant pair, not of the half of the circle.
double midheaven_direction(const RADIX* r, const AngleTrig& t) {
  return quotient_direction(std::tan(r->ramc), t.cos_obliq, t.sin_ramc);
}

// Turns a direction half a turn when it lies in the half of the circle after the midheaven
// (`east` true: the point must lie in the half before it, as the rising point does) or before
// it (`east` false: the half after it, as the vertex does).
double on_side_of_midheaven(double direction, double midheaven, bool east) {
  double d = direction - midheaven;
  if (d < 0.0) d += kTwoPi;
  const bool is_east = d > 0.0 && d < kPi;
  return is_east == east ? direction : modcircle2(direction + kPi);
}

void store_ascendant(RADIX* r, const AngleTrig& t) {
  r->asc = circle(to_degrees(ascendant_direction(r, t)) + r->sid_offset);
}

void store_midheaven(RADIX* r, const AngleTrig& t) {
  r->mc = circle(to_degrees(midheaven_direction(r, t)) + r->sid_offset);
}

// The ascendant of the opposite meridian (ramc + pi: sine and cosine change sign) for the
// co-latitude. At latitude exactly 0 a ten-millionth of a degree stands in, so that tan 0 is
// never divided by. The vertex is the western intersection of the prime vertical and the
// ecliptic; within the tropics the formula gives the eastern one (the antivertex) for part of
// the day, and the opposite point is taken there.
void store_vertex(RADIX* r, const AngleTrig& t) {
  const double tan_lat = r->geolat == 0.0 ? std::tan(kZeroSubstitute) : t.tan_lat;
  const double y = -t.cos_ramc;
  const double x = t.sin_ramc * t.cos_obliq - t.sin_obliq / tan_lat;
  double vertex = quotient_direction(y, x, y);
  if (std::fabs(r->geolat) <= r->obliq)
    vertex = on_side_of_midheaven(vertex, midheaven_direction(r, t), false);
  r->vertex = circle(to_degrees(vertex) + r->sid_offset);
}

// The ascendant for latitude 0 (equatorial ascendant).
void store_eastpoint(RADIX* r, const AngleTrig& t) {
  const double y = t.cos_ramc;
  const double x = -t.sin_ramc * t.cos_obliq;
  r->eastpoint = circle(to_degrees(quotient_direction(y, x, y)) + r->sid_offset);
}

}  // namespace

void Angles::ascendant() {
  store_ascendant(radix, angle_trig(radix));
  orbexa::yield_to_host();
}

void Angles::midheaven() {
  store_midheaven(radix, angle_trig(radix));
  orbexa::yield_to_host();
}

void Angles::vertex() {
  store_vertex(radix, angle_trig(radix));
  orbexa::yield_to_host();
}

void Angles::eastpoint() {
  store_eastpoint(radix, angle_trig(radix));
  orbexa::yield_to_host();
}

// ramc, ascendant, midheaven, vertex and east point in this order, each with its yield; the
// four angles share one evaluation of the trigonometry of ramc, obliquity and latitude.
void Angles::angles() {
  ramc();
  const AngleTrig t = angle_trig(radix);
  store_ascendant(radix, t);
  orbexa::yield_to_host();
  store_midheaven(radix, t);
  orbexa::yield_to_host();
  store_vertex(radix, t);
  orbexa::yield_to_host();
  store_eastpoint(radix, t);
  orbexa::yield_to_host();
}
