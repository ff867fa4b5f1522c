// Secondary progressions; see progressions.h.
#include "engine/forecast/progressions.h"

#include <cmath>

namespace host {
namespace {

constexpr double kPi = 3.141592653589793;

double RightAscensionOfSun(const RADIX& r) {
  RADIX copy = r;
  double lon = r.lon[1], lat = r.lat[1], sid = r.sid_offset;
  double ra = 0, decl = 0;
  // The transform takes tropical longitudes.
  double tropical = std::fmod(lon - sid + 720.0, 360.0);
  eclip_to_equa(&copy, tropical, lat, &ra, &decl);
  return ra;
}

}  // namespace

double ProgressedDay(double birth_jd, double date_jd) {
  return birth_jd + (date_jd - birth_jd) / kDaysPerProgressedYear;
}

double SolarArcInRightAscension(const RADIX& natal, const RADIX& progressed) {
  double d = std::fmod(RightAscensionOfSun(progressed) - RightAscensionOfSun(natal), 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

double ProgressAngles(const RADIX& natal, RADIX* p, DEFAULTS* defaults) {
  double arc = SolarArcInRightAscension(natal, *p);
  double ramc = natal.ramc + arc * kPi / 180.0;
  ramc = std::fmod(ramc, 2 * kPi);
  if (ramc < 0) ramc += 2 * kPi;
  p->ramc = ramc;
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
