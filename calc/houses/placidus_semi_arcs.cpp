// The Placidus semi-arc iteration, the one kernel for the house table and for Angles::func_1770.
//
// A round takes the semi-arc a = arccos(sin rho * f * tan e * tan phi) and moves rho to
// ramc + a / d (above the horizon, f = -1) or ramc + pi - a / d (below, f = +1), d = 3 or 1.5.
// Only sin rho enters the next round, and cos(a / 3) is the root in [1/2, 1] of the trisection
// cubic 4c^3 - 3c = cos a, which Newton's method finds in two or three steps from the previous
// round's root; sin(a / 3) follows from it and the angle sums from sin and cos of ramc. Lanes
// are independent chains of dependent steps, so they run in lock-step to overlap.
//
// Ten rounds come first, as the definition of the system has them; a lane whose tenth round
// still moved its point by a measurable amount (above about 55 degrees of latitude, where ten
// rounds leave up to half a degree) goes on until a round moves it by less than 1e-10 degrees.
// Where ten rounds had converged nothing changes, to the bit.
#include <cmath>

#include "house_math.h"
#include "orbexa.h"

namespace orbexa::houses {

namespace {

// Rounds every lane runs, and the bound on the rounds of a lane that has not yet settled: the
// iteration contracts everywhere Placidus is defined, and needs about 70 rounds just inside the
// polar circles.
constexpr int kDefinedRounds = 10;
constexpr int kMaxRounds = 400;
// A round that moves rho by less than this (radians; 0.86e-10 degrees, which moves the cusp by
// less than 1e-10 degrees) ends the lane's iteration.
constexpr double kSettled = 1.5e-12;
// Newton steps of the trisection cubic per round; a round that has not settled by then (a root
// near the double root 1/2, cos a near -1) takes the root from the arc cosine.
constexpr int kNewtonSteps = 12;

constexpr int kLanes = 4;

// cos(a / 3) from cos a = u, by Newton's method from the previous round's root c. The cubic is
// convex on [1/2, 1]: Newton approaches the root from above (after at most one step across it),
// and after a step of size dc the error is about 12c / (12c^2 - 3) dc^2, at most 8 dc^2 for
// roots above 0.57; once a step is below 1e-8 the error is below 1e-15.
double third_of_arc(double u, double c) {
  for (int step = 0; step < kNewtonSteps; ++step) {
    const double c2 = c * c;
    const double slope = 12.0 * c2 - 3.0;
    // At the double root 1/2 the slope vanishes: restart from above.
    const double dc = slope > 0.0 ? ((4.0 * c2 - 3.0) * c - u) / slope : c - 1.0;
    c -= dc;
    if (std::fabs(dc) < 1e-8 && c >= 0.5) return c;
  }
  return std::cos(std::acos(u) / 3.0);
}

}  // namespace

bool placidus_semi_arcs(const PlacidusFrame& p, SemiArcLane* lane, int n, bool literal) {
  double u[kLanes], c[kLanes], slope_factor[kLanes];
  bool settled[kLanes];
  for (int i = 0; i < n; ++i) {
    // f tan e tan phi formed once: each round then waits for one product instead of three (the
    // grouping moves cos a by a rounding at most).
    slope_factor[i] = lane[i].f * (p.tan_obliq * p.tan_lat);
    settled[i] = false;
  }
  for (int round = 0; round < kMaxRounds; ++round) {
    bool all_settled = true;
    for (int i = 0; i < n; ++i) {
      if (settled[i]) continue;
      all_settled = false;
      // cos a
      u[i] = literal ? std::sin(lane[i].rho) * lane[i].f * p.tan_obliq * p.tan_lat
                     : lane[i].sin_rho * slope_factor[i];
      if (!(std::fabs(u[i]) <= 1.0)) return false;
    }
    if (all_settled) break;
    for (int i = 0; i < n; ++i) {
      if (settled[i]) continue;
      SemiArcLane& l = lane[i];
      if (literal) {
        const double part = std::acos(u[i]) / l.divisor;
        const double next = l.f == 1.0 ? p.ramc_plus_pi - part : p.ramc + part;
        const double moved = next - l.rho;
        l.rho = next;
        if (round + 1 >= kDefinedRounds && std::fabs(moved) < kSettled) settled[i] = true;
        continue;
      }
      // cos and sin of a / d.
      double ct, st;
      if (l.divisor == 3.0 || l.divisor == 1.5) {
        c[i] = round == 0 ? std::cos(std::acos(u[i]) / 3.0) : third_of_arc(u[i], c[i]);
        const double s = std::sqrt((1.0 - c[i]) * (1.0 + c[i]));  // 1 - c exact on [1/2, 1]
        ct = l.divisor == 3.0 ? c[i] : (c[i] - s) * (c[i] + s);
        st = l.divisor == 3.0 ? s : 2.0 * s * c[i];
      } else {
        const double part = std::acos(u[i]) / l.divisor;
        ct = std::cos(part);
        st = std::sin(part);
      }
      double sin_next, cos_next;
      if (l.f == 1.0) {  // ramc + pi - a / d
        sin_next = p.cos_ramc * st - p.sin_ramc * ct;
        cos_next = -(p.cos_ramc * ct + p.sin_ramc * st);
      } else {  // ramc + a / d
        sin_next = p.sin_ramc * ct + p.cos_ramc * st;
        cos_next = p.cos_ramc * ct - p.sin_ramc * st;
      }
      // sin of the move of this round.
      const double moved = sin_next * l.cos_rho - cos_next * l.sin_rho;
      l.sin_rho = sin_next;
      l.cos_rho = cos_next;
      if (round + 1 >= kDefinedRounds && std::fabs(moved) < kSettled) settled[i] = true;
    }
  }
  // The longitude of the point of right ascension rho: atan2(tan rho, cos e), then into the
  // half of the circle of sin rho.
  for (int i = 0; i < n; ++i) {
    SemiArcLane& l = lane[i];
    if (literal) {
      l.sin_rho = std::sin(l.rho);
      l.cos_rho = std::cos(l.rho);
    }
    const double tan_rho = literal ? std::tan(l.rho) : l.sin_rho / l.cos_rho;
    double lambda = std::atan2(tan_rho, p.cos_obliq);
    if (lambda < 0.0) lambda += kPi;
    if (l.sin_rho < 0.0) lambda += kPi;
    l.longitude = to_degrees(lambda);
  }
  return true;
}

}  // namespace orbexa::houses
