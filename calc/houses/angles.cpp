// The frame of a chart: Julian centuries, mean obliquity, mean lunar node, sidereal offset,
// local sidereal time (ramc) and the four angles (ascendant, midheaven, vertex, east point).
// Each step stores its result, then yields once to the calling program.
#include <cmath>

#include "house_math.h"
#include "model/host_yield.h"
#include "orbexa.h"

using orbexa::houses::circle;
using orbexa::houses::kZeroSubstitute;
using orbexa::houses::quotient_direction;
using orbexa::houses::to_degrees;
using orbexa::houses::to_radians;

Angles::Angles(RADIX* radix_record, DEFAULTS* settings) : radix(radix_record), defaults(settings) {}

Angles::~Angles() {}

// T from the day number; the obliquity linear in T; the mean node from arc-seconds; the sidereal
// offset (minus the ayanamsa, referred to the true equinox of date) when the settings ask for
// the sidereal zodiac; the right ascension of the midheaven from the Greenwich sidereal time in
// hours, T taken at the chart's instant (so 2400.0513 T already carries the sidereal excess of
// the time of day), minus the west-positive longitude.
void Angles::ramc() {
  RADIX* r = radix;
  const double t = r->jd / 36525.0;
  r->tcent = t;
  r->obliq = to_radians(23.45229444 - 0.0130125 * t);
  node = circle((933060.0 - 6962911.0 * t + 7.5 * (t * t)) / 3600.0);
  if (defaults->sidereal != 0) {
    const double twice_sun = (259205536.0 * t + 2013816.0) / 3600.0;
    const double s = 17.23 * std::sin(to_radians(node)) + 1.27 * std::sin(to_radians(twice_sun)) -
                     (1.11 * t + 5025.64) * t;
    r->sid_offset = (s - 84038.27) / 3600.0;
  } else {
    r->sid_offset = 0.0;
  }
  r->ramc = to_radians(circle((6.6460656 + 2400.0513 * t + 0.00002581 * (t * t) + r->ut) * 15.0 -
                            r->geolon));
  orbexa::yield_to_host();
}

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

void store_ascendant(RADIX* r, const AngleTrig& t) {
  const double y = t.cos_ramc;
  const double x = -t.sin_ramc * t.cos_obliq - t.tan_lat * t.sin_obliq;
  r->asc = circle(to_degrees(quotient_direction(y, x, y)) + r->sid_offset);
}

// The second correction looks at sin ramc: tan ramc has the sign of the quadrant pair, not of
// the half of the circle.
void store_midheaven(RADIX* r, const AngleTrig& t) {
  const double y = std::tan(r->ramc);
  r->mc = circle(to_degrees(quotient_direction(y, t.cos_obliq, t.sin_ramc)) + r->sid_offset);
}

// The ascendant of the opposite meridian (ramc + pi: sine and cosine change sign) for the
// co-latitude. At latitude exactly 0 a ten-millionth of a degree stands in, so that tan 0 is
// never divided by.
void store_vertex(RADIX* r, const AngleTrig& t) {
  const double tan_lat = r->geolat == 0.0 ? std::tan(kZeroSubstitute) : t.tan_lat;
  const double y = -t.cos_ramc;
  const double x = t.sin_ramc * t.cos_obliq - t.sin_obliq / tan_lat;
  r->vertex = circle(to_degrees(quotient_direction(y, x, y)) + r->sid_offset);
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
