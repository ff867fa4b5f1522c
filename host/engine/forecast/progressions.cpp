// SPDX-License-Identifier: MIT
// Secondary progressions; see progressions.h.
#include "engine/forecast/progressions.h"

#include "engine/model/angles.h"

#include <cmath>

namespace host {
namespace {

constexpr double kPi = 3.141592653589793;

double RightAscensionOfSun(const RADIX& r) {
  RADIX copy = r;
  double lon = r.lon[1], lat = r.lat[1], sid = r.sid_offset;
  double ra = 0, decl = 0;
  // The transform takes tropical longitudes.
  double tropical = modcircle(lon - sid);
  eclip_to_equa(&copy, tropical, lat, &ra, &decl);
  return ra;
}

}  // namespace

double ProgressedDay(double birth_jd, double date_jd) {
  return birth_jd + (date_jd - birth_jd) / kDaysPerProgressedYear;
}

double SolarArcInRightAscension(const RADIX& natal, const RADIX& progressed) {
  return SignedSeparation(RightAscensionOfSun(natal), RightAscensionOfSun(progressed));
}

double ProgressAngles(const RADIX& natal, RADIX* p, DEFAULTS* defaults) {
  double arc = SolarArcInRightAscension(natal, *p);
  double ramc = natal.ramc + arc * kPi / 180.0;
  p->ramc = modcircle2(ramc);
  p->geolat = natal.geolat;
  // The lunar theory rewrites the derived points from the new angles; it clears the node's
  // motion and flag, which the chart took over a day, so those are kept.
  double node_speed = p->speed[11];
  uint8_t node_retro = p->retro[11];
  {
    Angles angles(p, defaults);
    angles.ascendant();
    angles.midheaven();
    angles.vertex();
    angles.eastpoint();
    angles.houses();
    MoonPos moon(p, defaults);
    moon.calc_moon();
  }
  p->speed[11] = node_speed;
  p->retro[11] = node_retro;
  return arc;
}

}  // namespace host
