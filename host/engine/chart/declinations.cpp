// Equatorial coordinates of a chart's points; see declinations.h.
#include "engine/chart/declinations.h"

#include <cmath>
#include <memory>

namespace host {

Equatorial EquatorialOf(const RADIX& r, double lon, double lat) {
  // The transform reads only the obliquity of the record it is given; it takes the record by
  // a plain pointer, so it is handed a copy. It takes tropical longitudes.
  auto work = std::make_unique<RADIX>(r);
  const double sid = r.sid_offset;
  Equatorial e;
  eclip_to_equa(work.get(), modcircle(lon - sid), lat, &e.ra, &e.decl);
  return e;
}

double DeclinationSpeed(const RADIX& r, double lon, double lat, double speed) {
  // A central difference over a tenth of the day's motion: the declination's rate is smooth on
  // that scale, and the step is far above the rounding of the transform.
  constexpr double kStep = 0.1;
  if (speed == 0) return 0;
  const double ahead = EquatorialOf(r, lon + speed * kStep / 2, lat).decl;
  const double behind = EquatorialOf(r, lon - speed * kStep / 2, lat).decl;
  return (ahead - behind) / kStep;
}

double ObliquityDegrees(const RADIX& r) {
  const double obliq = r.obliq;
  return todeg(obliq);
}

bool OutOfBounds(const RADIX& r, double decl) { return std::fabs(decl) > ObliquityDegrees(r); }

}  // namespace host
