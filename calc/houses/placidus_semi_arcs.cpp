// The Placidus semi-arc iteration as the house table runs it: ten rounds, no convergence test,
// for the four intermediate cusps side by side, evaluated on the sine and cosine of the iterate.
//
// A round takes the semi-arc a = arccos(sin rho * f * tan e * tan phi) and moves rho to
// ramc + a / d (above the horizon, f = -1) or ramc + pi - a / d (below, f = +1), d = 3 or 1.5.
// Only sin rho enters the next round, and cos(a / 3) is the root in [1/2, 1] of the trisection
// cubic 4c^3 - 3c = cos a, which Newton's method finds in two or three steps from the previous
// round's root; sin(a / 3) follows from it and the angle sums from sin and cos of ramc. The four
// cusps are independent chains of dependent steps, so they run in lock-step to overlap.
#include <cmath>

#include "house_math.h"
#include "orbexa.h"

namespace orbexa::houses {

bool placidus_cusps(const PlacidusFrame& p, double lon[4]) {
  constexpr int kLanes = 4;
  const double f[kLanes] = {-1.0, -1.0, 1.0, 1.0};
  const bool third[kLanes] = {true, false, false, true};
  // sin and cos of the starting points ramc + 30, 60, 120, 150 degrees, by the angle sums.
  const double half = 0.5, root3_half = 0.8660254037844386;
  const double cos_step[kLanes] = {root3_half, half, -half, -root3_half};
  const double sin_step[kLanes] = {half, root3_half, root3_half, half};
  double sin_rho[kLanes], cos_rho[kLanes], u[kLanes], c[kLanes];
  for (int i = 0; i < kLanes; ++i) {
    sin_rho[i] = p.sin_ramc * cos_step[i] + p.cos_ramc * sin_step[i];
    cos_rho[i] = p.cos_ramc * cos_step[i] - p.sin_ramc * sin_step[i];
  }
  // f tan e tan phi formed once: each round then waits for one product instead of three (the
  // grouping moves cos a by a rounding at most).
  double slope_factor[kLanes];
  for (int i = 0; i < kLanes; ++i) slope_factor[i] = f[i] * (p.tan_obliq * p.tan_lat);
  for (int round = 0; round < 10; ++round) {
    bool defined = true;
    for (int i = 0; i < kLanes; ++i) {
      u[i] = sin_rho[i] * slope_factor[i];  // cos a
      defined = defined && std::fabs(u[i]) <= 1.0;
    }
    if (!defined) return false;
    if (round == 0) {
      for (int i = 0; i < kLanes; ++i) c[i] = std::cos(std::acos(u[i]) / 3.0);
    } else {
      // The cubic is convex on [1/2, 1]: Newton's method approaches the root from above (after
      // at most one step across it), and after a step of size dc the error is about
      // 12c / (12c^2 - 3) dc^2, at most 8 dc^2 for the roots above 0.57 that charts within the
      // polar circles give; once every step is below 1e-8 the error is below 1e-15.
      for (int step = 0; step < 12; ++step) {
        bool settled = true;
        for (int i = 0; i < kLanes; ++i) {
          const double c2 = c[i] * c[i];
          const double slope = 12.0 * c2 - 3.0;
          // At the double root 1/2 (cos a = -1) the slope vanishes: restart from above.
          const double dc =
              slope > 0.0 ? ((4.0 * c2 - 3.0) * c[i] - u[i]) / slope : c[i] - 1.0;
          c[i] -= dc;
          settled = settled && std::fabs(dc) < 1e-8;
        }
        if (settled) break;
      }
    }
    for (int i = 0; i < kLanes; ++i) {
      const double s = std::sqrt((1.0 - c[i]) * (1.0 + c[i]));  // 1 - c exact on [1/2, 1]
      // cos and sin of a / d.
      const double ct = third[i] ? c[i] : (c[i] - s) * (c[i] + s);
      const double st = third[i] ? s : 2.0 * s * c[i];
      if (f[i] > 0.0) {  // ramc + pi - a / d
        sin_rho[i] = p.cos_ramc * st - p.sin_ramc * ct;
        cos_rho[i] = -(p.cos_ramc * ct + p.sin_ramc * st);
      } else {  // ramc + a / d
        sin_rho[i] = p.sin_ramc * ct + p.cos_ramc * st;
        cos_rho[i] = p.cos_ramc * ct - p.sin_ramc * st;
      }
    }
  }
  // The longitude of the point of right ascension rho: atan2(tan rho, cos e), then into the
  // half of the circle of sin rho.
  for (int i = 0; i < kLanes; ++i) {
    double lambda = std::atan2(sin_rho[i] / cos_rho[i], p.cos_obliq);
    if (lambda < 0.0) lambda += kPi;
    if (sin_rho[i] < 0.0) lambda += kPi;
    lon[i] = to_degrees(lambda);
  }
  return true;
}

}  // namespace orbexa::houses
