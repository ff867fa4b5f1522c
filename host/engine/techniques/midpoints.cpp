// Midpoints; see midpoints.h.
#include "engine/techniques/midpoints.h"

#include <algorithm>
#include <cmath>

#include "engine/chart/bodies.h"
#include "engine/model/angles.h"

namespace host {

double NearerMidpoint(double lon_a, double lon_b) {
  return modcircle(lon_a + SignedSeparation(lon_a, lon_b) / 2.0);
}

double OnDial(double lon, double dial) {
  double d = std::fmod(modcircle(lon), dial);
  return d < 0 || d >= dial ? 0.0 : d;
}

MidpointList Midpoints(const RADIX& r, double orb) {
  MidpointList out;
  const std::vector<AspectPoint> points = CrossAspectPointsOf(r, true);
  for (const AspectPoint& p : points) out.factors.push_back(p.body);
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j)
      out.by_longitude.push_back({points[i].body, points[j].body, NearerMidpoint(points[i].lon, points[j].lon)});
  std::stable_sort(out.by_longitude.begin(), out.by_longitude.end(),
                   [](const Midpoint& x, const Midpoint& y) { return x.lon < y.lon; });
  out.by_dial90 = out.by_longitude;
  std::stable_sort(out.by_dial90.begin(), out.by_dial90.end(), [](const Midpoint& x, const Midpoint& y) {
    return OnDial(x.lon, 90) < OnDial(y.lon, 90);
  });
  for (const Midpoint& m : out.by_longitude)
    for (const AspectPoint& p : points) {
      if (p.body == m.a || p.body == m.b) continue;
      // On the 45 degree dial every hard aspect to the midpoint is a conjunction.
      const double ahead = modcircle(p.lon - m.lon);
      double off = std::fmod(ahead, 45.0);
      if (off > 22.5) off -= 45.0;
      if (std::fabs(off) > orb) continue;
      const int multiple = static_cast<int>(std::lround((ahead - off) / 45.0)) % 8;
      out.contacts.push_back({p.body, m.a, m.b, multiple <= 4 ? multiple * 45 : (8 - multiple) * 45, off});
    }
  return out;
}

}  // namespace host
