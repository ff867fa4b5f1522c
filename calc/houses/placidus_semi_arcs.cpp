// SPDX-License-Identifier: MIT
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
#include "model/wide_path.h"
#include "orbexa.h"
#include "placidus_halley.h"

namespace orbexa::houses {

namespace {

// Rounds every lane runs, and the bound on the rounds of a lane that has not yet settled: the
// iteration contracts everywhere Placidus is defined, and needs about 70 rounds just inside the
// polar circles.
constexpr int kDefinedRounds = 10;
constexpr int kMaxRounds = 400;
// Newton steps of the trisection cubic per round; a round that has not settled by then (a root
// near the double root 1/2, cos a near -1) takes the root from the arc cosine.
constexpr int kNewtonSteps = 12;


// The rounds as the definition writes them, one lane: the arc cosine, rho itself.
bool literal_rounds(const PlacidusFrame& p, SemiArcLane& l) {
  for (int round = 0; round < kMaxRounds; ++round) {
    const double u = std::sin(l.rho) * l.f * p.tan_obliq * p.tan_lat;  // cos a
    if (!(std::fabs(u) <= 1.0)) return false;
    const double part = std::acos(u) / l.divisor;
    const double next = l.f == 1.0 ? p.ramc_plus_pi - part : p.ramc + part;
    const double moved = next - l.rho;
    l.rho = next;
    if (round + 1 >= kDefinedRounds && std::fabs(moved) < kSettled) break;
  }
  l.sin_rho = std::sin(l.rho);
  l.cos_rho = std::cos(l.rho);
  return true;
}

// The rounds on sin and cos of rho, four lanes in lock-step, for the house table. The first
// round applies the map F(rho) = ramc + a / d (or ramc + pi - a / d) itself; the following
// ones solve rho - F(rho) = 0 by Newton's method, whose derivative 1 - F' is known in closed
// form (F' = f k cos rho / (d sin a) with k = f tan e tan phi), so that a lane settles in three
// to five rounds where the map alone needs ten at low latitudes and fifty near the polar
// circles. They reach the same point as the rounds of the definition, within a few units in
// the last place. Beyond the polar circles, where the condition may have several roots and a
// Newton step could lead to one the map never reaches, the rounds are those of the definition
// (ten, then on until one moves the point by less than 1e-10 degrees); where F' is close to 1
// (or |F'| >= 1) the map itself goes on.
bool sine_cosine_rounds(const PlacidusFrame& p, SemiArcLane* lane, int n) {
  double u[kLanes], c[kLanes], k[kLanes], sin_rho[kLanes], cos_rho[kLanes], f[kLanes];
  bool third[kLanes], general[kLanes], settled[kLanes];
  // Within the polar circles (|tan e tan phi| < 1) the map contracts onto one point; beyond them
  // the condition may have several roots, and the rounds of the definition decide.
  const bool newton = std::fabs(p.tan_obliq * p.tan_lat) < 1.0;
  for (int i = 0; i < kLanes; ++i) {
    const SemiArcLane& l = lane[i < n ? i : 0];
    f[i] = l.f;
    // f tan e tan phi formed once: each round then waits for one product instead of three (the
    // grouping moves cos a by a rounding at most).
    k[i] = l.f * (p.tan_obliq * p.tan_lat);
    sin_rho[i] = l.sin_rho;
    cos_rho[i] = l.cos_rho;
    third[i] = l.divisor == 3.0;
    general[i] = !(third[i] || l.divisor == 1.5);
    settled[i] = i >= n;
    c[i] = 1.0;
  }
  for (int round = 0; round < kMaxRounds; ++round) {
    bool defined = true;
    for (int i = 0; i < kLanes; ++i) {
      u[i] = sin_rho[i] * k[i];  // cos a
      defined = defined && std::fabs(u[i]) <= 1.0;
    }
    if (!defined) return false;
    // cos(a / 3) for every lane.
    if (round == 0) {
      for (int i = 0; i < kLanes; ++i) c[i] = std::cos(std::acos(u[i]) / 3.0);
    } else {
      // The cubic is convex on [1/2, 1]: Newton's method approaches the root from above (after
      // at most one step across it), and after a step of size dc the error is about
      // 12c / (12c^2 - 3) dc^2, at most 8 dc^2 for roots above 0.57; once every step is below
      // 1e-8 the error is below 1e-15.
      bool all = false;
      for (int step = 0; step < kNewtonSteps && !all; ++step) {
        all = true;
        for (int i = 0; i < kLanes; ++i) {
          const double c2 = c[i] * c[i];
          const double slope = 12.0 * c2 - 3.0;
          // At the double root 1/2 (cos a = -1) the slope vanishes: restart from above.
          const double dc = slope > 0.0 ? ((4.0 * c2 - 3.0) * c[i] - u[i]) / slope : c[i] - 1.0;
          c[i] -= dc;
          all = all && std::fabs(dc) < 1e-8;
        }
      }
      if (!all)
        for (int i = 0; i < kLanes; ++i) c[i] = std::cos(std::acos(u[i]) / 3.0);
    }
    bool all_settled = true;
    for (int i = 0; i < kLanes; ++i) {
      // cos and sin of a / d.
      const double s = std::sqrt((1.0 - c[i]) * (1.0 + c[i]));  // 1 - c exact on [1/2, 1]
      double ct = third[i] ? c[i] : (c[i] - s) * (c[i] + s);
      double st = third[i] ? s : 2.0 * s * c[i];
      if (general[i]) {
        const double part = std::acos(u[i]) / lane[i].divisor;
        ct = std::cos(part);
        st = std::sin(part);
      }
      double sin_next, cos_next;
      if (f[i] == 1.0) {  // ramc + pi - a / d
        sin_next = p.cos_ramc * st - p.sin_ramc * ct;
        cos_next = -(p.cos_ramc * ct + p.sin_ramc * st);
      } else {  // ramc + a / d
        sin_next = p.sin_ramc * ct + p.cos_ramc * st;
        cos_next = p.cos_ramc * ct - p.sin_ramc * st;
      }
      // sin of the move of this round.
      const double moved = sin_next * cos_rho[i] - cos_next * sin_rho[i];
      if (settled[i]) continue;
      if (round == 0 || (!newton && round + 1 < kDefinedRounds)) {
        sin_rho[i] = sin_next;
        cos_rho[i] = cos_next;
        all_settled = false;
        continue;
      }
      if (std::fabs(moved) < kSettled) {  // this round's move is the last
        sin_rho[i] = sin_next;
        cos_rho[i] = cos_next;
        settled[i] = true;
        continue;
      }
      all_settled = false;
      if (!newton) {
        sin_rho[i] = sin_next;
        cos_rho[i] = cos_next;
        continue;
      }
      // Newton: rho + (F(rho) - rho) / (1 - F'(rho)); sin a = sqrt(1 - u^2). Formed as F(rho),
      // freshly evaluated, turned on by e = (F(rho) - rho)(1 / (1 - F') - 1), which vanishes as
      // the lane settles: the last point of every lane is an evaluation of F itself.
      const double sin_a = std::sqrt((1.0 - u[i]) * (1.0 + u[i]));
      const double slope = 1.0 - f[i] * k[i] * cos_rho[i] / (lane[i].divisor * sin_a);
      if (!(slope > 0.05 && slope < 2.0) || !(std::fabs(moved) < 0.25)) {
        sin_rho[i] = sin_next;
        cos_rho[i] = cos_next;
        continue;
      }
      const double m2 = moved * moved;
      // asin of the move, to its ninth power (the rest is below 1e-7 of it here, and only
      // sizes the step).
      const double move =
          moved * (1.0 + m2 * (1.0 / 6 + m2 * (3.0 / 40 + m2 * (5.0 / 112 + m2 * (35.0 / 1152)))));
      const double e = move * (1.0 / slope - 1.0);
      double se, ce;
      if (std::fabs(e) < kSmallTurn) {
        small_turn(e, se, ce);
      } else {
        se = std::sin(e);
        ce = std::cos(e);
      }
      sin_rho[i] = sin_next * ce + cos_next * se;
      cos_rho[i] = cos_next * ce - sin_next * se;
    }
    if (all_settled) break;
  }
  for (int i = 0; i < n; ++i) {
    lane[i].sin_rho = sin_rho[i];
    lane[i].cos_rho = cos_rho[i];
  }
  return true;
}

}  // namespace

namespace {

bool halley_steps(const PlacidusFrame& p, SemiArcLane* lane, int n) {
  return orbexa::wide_path() ? halley_on_the_condition_wide(p, lane, n)
                             : halley_on_the_condition(p, lane, n);
}

}  // namespace

bool placidus_semi_arcs(const PlacidusFrame& p, SemiArcLane* lane, int n, bool literal) {
  if (literal) {
    for (int i = 0; i < n; ++i)
      if (!literal_rounds(p, lane[i])) return false;
  } else if (!(std::fabs(p.tan_obliq * p.tan_lat) < 1.0 && halley_steps(p, lane, n)) &&
             !sine_cosine_rounds(p, lane, n)) {
    return false;
  }
  // The longitude of the point of right ascension rho: atan2(tan rho, cos e), then into the
  // half of the circle of sin rho. With cos e > 0 that is the arc tangent of
  // sin rho / (cos rho cos e), which the house table takes lane-wise.
  double numerator[kLanes] = {0, 0, 0, 0}, denominator[kLanes] = {1, 1, 1, 1}, angle[kLanes];
  for (int i = 0; i < n; ++i) {
    numerator[i] = lane[i].sin_rho;
    denominator[i] = lane[i].cos_rho * p.cos_obliq;
  }
  if (!literal) arc_tangent_of_quotient_lanes<kLanes>(numerator, denominator, angle);
  for (int i = 0; i < n; ++i) {
    SemiArcLane& l = lane[i];
    double lambda = literal ? std::atan2(std::tan(l.rho), p.cos_obliq) : angle[i];
    if (lambda < 0.0) lambda += kPi;
    if (l.sin_rho < 0.0) lambda += kPi;
    l.longitude = to_degrees(lambda);
  }
  return true;
}

}  // namespace orbexa::houses
