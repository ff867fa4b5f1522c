// SPDX-License-Identifier: MIT
// The transit search; see transit_search.h.
#include "engine/forecast/transit_search.h"

#include "engine/model/angles.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace host {
namespace {

// a - b reduced to (-180, 180].
double Signed(double a, double b) { return SignedSeparation(b, a); }

// The root of g in [a, b], where g(a) and g(b) have opposite signs.
template <class G>
double Refine(double a, double ga, double b, double gb, G&& g) {
  int side = 0;
  for (int step = 0; step < kMostRefineSteps && b - a > kTransitToleranceDays; ++step) {
    double c = (a * gb - b * ga) / (gb - ga);
    if (!(c > a && c < b)) c = 0.5 * (a + b);
    double gc = g(c);
    if (gc == 0) return c;
    if ((gc < 0) == (ga < 0)) {
      a = c;
      ga = gc;
      if (side == -1) gb *= 0.5;  // the same end moved twice: halve the other (Illinois)
      side = -1;
    } else {
      b = c;
      gb = gc;
      if (side == 1) ga *= 0.5;
      side = 1;
    }
  }
  return std::fabs(ga) < std::fabs(gb) ? a : b;
}

}  // namespace

std::vector<TransitEvent> FindTransits(Sky& sky, const TransitQuery& q) {
  std::vector<TransitEvent> out;
  double from = q.from_jd, to = std::min(q.to_jd, q.from_jd + kMostTransitDays);
  if (!(to >= from)) return out;
  const int steps = static_cast<int>(std::ceil((to - from) / kTransitSampleDays));
  std::vector<double> times(steps + 1);
  for (int i = 0; i <= steps; ++i) times[i] = std::min(from + i * kTransitSampleDays, to);

  // One evaluation of the whole sky per sample serves every body and target.
  std::vector<std::vector<double>> lon(kLastSkyBody + 1, std::vector<double>(steps + 1));
  double all[kLastSkyBody + 1];
  for (int i = 0; i <= steps; ++i) {
    sky.AllLongitudes(times[i], all);
    for (int k = kFirstSkyBody; k <= kLastSkyBody; ++k) lon[k][i] = all[k];
  }

  for (int body : q.bodies) {
    if (body < kFirstSkyBody || body > kLastSkyBody) continue;
    const std::vector<double>& L = lon[body];
    for (const TransitTarget& t : q.targets) {
      for (const TransitAngle& a : q.angles) {
        const int sides = (a.angle == 0 || a.angle == 180) ? 1 : 2;
        for (int side = 0; side < sides; ++side) {
          const double aim = t.lon + (side == 0 ? a.angle : -a.angle);
          auto g = [&](double jd) { return Signed(sky.Longitude(body, jd), aim); };
          double g0 = Signed(L[0], aim);
          for (int i = 1; i <= steps; ++i) {
            double g1 = Signed(L[i], aim);
            bool crossed = (g0 < 0) != (g1 < 0) && std::fabs(g1 - g0) < kLargestSampleJump;
            // A sample exactly on the aim is the root (the first sample of the period too).
            if (crossed || (i == 1 && g0 == 0)) {
              double jd = (i == 1 && g0 == 0) ? times[0]
                                              : Refine(times[i - 1], g0, times[i], g1, g);
              TransitEvent e;
              e.jd = jd;
              e.body = body;
              e.point = t.point;
              e.kind = a.kind;
              e.angle = a.angle;
              e.body_lon = sky.Longitude(body, jd);
              e.speed = sky.Speed(body, jd);
              out.push_back(e);
            }
            g0 = g1;
          }
        }
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const TransitEvent& x, const TransitEvent& y) {
    return std::tie(x.jd, x.body, x.point, x.angle) < std::tie(y.jd, y.body, y.point, y.angle);
  });
  return out;
}

}  // namespace host
