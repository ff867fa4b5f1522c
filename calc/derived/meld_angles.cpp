// SPDX-License-Identifier: MIT
// The angles and houses of a meld chart: the time of day at the meld place at which the
// midheaven stands at a target, on the whole day number the record holds, then the angles and
// cusps for that moment.
#include <cmath>

#include "derived_internal.h"

using orbexa::derived::Crossing;

namespace orbexa::derived {

void read_meld_place(RADIX* r) {
  r->zone = orbexa::texts::read_zone(r->zone_txt);
  r->geolon = orbexa::texts::read_longitude(r->lon_txt);
  r->geolat = torad(orbexa::texts::read_latitude_degrees(r->lat_txt));
}

// The search starts at local midnight (ut = zone), a day later when the midheaven there is
// already past the target, so that stepping back reaches it within the local day. During the
// search only ut moves; ramc adds it to the sidereal time of the whole day number. A pass that
// brackets nothing leaves ut at its last point.
void meld_angles(Angles& angles, RADIX* r, double target) {
  const double m = target == 0 ? kSmallestTarget : target;
  r->ut = r->zone;
  angles.ramc();
  angles.midheaven();
  if (r->mc > m) r->ut = r->ut + 24;

  auto evaluate = [&](double ut) {
    r->ut = ut;
    angles.ramc();
    angles.midheaven();
    return r->mc;
  };
  const Crossing first = crossing_search(r->ut, m, 0.5, 1.0, evaluate);
  r->ut = first.v;
  if (first.found) r->ut = r->ut + (crossing_fraction(first, m) - 1) * first.step;
  const Crossing second = crossing_search(r->ut, m, 0.25, 0.25, evaluate);
  r->ut = second.v;
  if (second.found) r->ut = r->ut + (crossing_fraction(second, m) - 1) * second.step;

  r->jd = r->jd + r->ut / 24;
  r->ut = std::fmod(r->ut, 24.0);
  angles.angles();
  angles.houses();
  r->lon[BODY_ASC] = r->asc;
  r->lon[BODY_MC] = r->mc;
}

}  // namespace orbexa::derived
