// SPDX-License-Identifier: MIT
// The whole chart: AngPlanMoon parses the birth texts of a chart record into the universal
// time, zone, place and day number; calcmap computes angles, cusps, Sun and planets, Moon, node
// and derived points, and the daily motions of the Moon and the node.
#include "chart_assembly.h"

#include <cerrno>

#include "model/birth_texts.h"
#include "ephemeris/lunar_theory.h"
#include "houses/house_math.h"
#include "orbexa.h"

namespace orbexa::assembly {

double daily_motion(double after, double before) {
  double d = after - before;
  if (d > 180) d = d - 360;
  if (d < -180) d = d + 360;
  return d;
}

}  // namespace orbexa::assembly

// Nothing is parsed when the date or the time is empty: the record keeps its old values and
// the planet theory's time stays at 0. `ut` is not reduced to one day: a birth late in the
// evening east of Greenwich gives a negative `ut`, counted from 0h of the local date, and
// to_julian of the local date with that `ut` still lands on the right instant.
AngPlanMoon::AngPlanMoon(RADIX* radix, DEFAULTS* defaults, uint16_t selection)
    : PlanPos(radix, 0.0, selection), MoonPos(radix, defaults), Angles(radix, defaults) {
  RADIX* r = radix;
  if (r->date_txt[0] == '\0' || r->time_txt[0] == '\0') return;

  int16_t day = 0, month = 0, year = 0;
  stod(r->date_txt, &day, &month, &year);
  const orbexa::texts::Clock clock = orbexa::texts::read_clock(r->time_txt);

  const double zone = orbexa::texts::read_zone(r->zone_txt);
  const double ut = todecimal(clock.hours, clock.minutes, clock.seconds) + zone;
  r->zone = zone;
  r->ut = ut;
  r->geolon = orbexa::texts::read_longitude(r->lon_txt);
  r->geolat = torad(orbexa::texts::read_latitude_degrees(r->lat_txt));
  r->jd = to_julian(ut, day, month, year);
  PlanPos::t = (dsew(day, month, year) + ut / 24) / 36525;
}

// The order matters: the planets and the Moon need the sidereal offset that ramc writes, and
// the Moon step copies the ascendant and midheaven. The daily motions of the Moon and the node
// come from their longitudes half a day after and half a day before the instant; a whole Moon
// step there would write the latitude, the part of fortune and the other points only for the
// step at the instant to overwrite them (nothing yields in between), so of the two outer
// instants only the two longitudes are kept, formed as that step forms them; the series of
// the three instants are summed side by side.
extern "C" void calcmap(RADIX* radix, DEFAULTS* defaults) {
  // Without both records there is nothing to compute into: refused, as the table calls refuse
  // a null pointer (nothing is written).
  if (radix == nullptr || defaults == nullptr) {
    errno = EINVAL;
    return;
  }
  AngPlanMoon chart(radix, defaults, 255);
  // Angles::angles and Angles::houses, on one evaluation of the frame's trigonometry.
  chart.ramc();
  const orbexa::houses::FrameTrig trig = orbexa::houses::frame_trig(radix);
  orbexa::houses::store_angles(radix, trig);
  orbexa::houses::cast_houses(radix, defaults, trig);
  chart.planets_position();

  // calc_moon at the chart's instant, and the Moon and the node half a day either side.
  orbexa::ephemeris::MoonAndNode after, before;
  orbexa::ephemeris::chart_moon(*radix, defaults->mean_node, after, before);

  radix->speed[BODY_MOON] = orbexa::assembly::daily_motion(after.moon, before.moon);
  radix->speed[BODY_NORTH_NODE] = orbexa::assembly::daily_motion(after.node, before.node);
  radix->chart_state = 1;
}
