// SPDX-License-Identifier: MIT
// The crossing search: where an angle a(v), growing with v and wrapping from 360 to 0, reaches a
// target m. A step-halving bracket search in two phases, then linear interpolation by the
// caller. The returns bring the start point onto the right side of the 0 point first (the wrap
// adjustment). Internal to the calculation library.
//
// `evaluate(v)` stores v in the chart record's variable (jd or ut), recomputes the angle there
// and returns it, so the record always holds the last point evaluated.
#ifndef ORBEXA_DERIVED_CROSSING_SEARCH_H
#define ORBEXA_DERIVED_CROSSING_SEARCH_H

#include <cmath>

namespace orbexa::derived {

// A search that has not bracketed its target after this many evaluations gives up. A normal
// search needs far fewer: a solar return started half a year from the birthday about 1300.
inline constexpr int kMaxEvaluations = 4000;
// Each loop of the wrap adjustment stops after this many steps; a normal one needs at most 61
// (solar) or about 20 (lunar).
inline constexpr int kMaxWrapSteps = 400;
// 1/300 of a degree: a target below it (0 above all) could only be met by an angle of exactly
// 0, so phase 1 would never end. The meld charts put their target there; the returns search
// for it and interpolate to their own target.
inline constexpr double kSmallestTarget = 0.0033333333333333335;

struct Crossing {
  bool found = false;  // false: not bracketed (limit reached, or the angle was not finite)
  double v = 0;        // the variable where `last` was taken (the last point evaluated)
  double prev = 0;     // angle at v - step, below the target
  double last = 0;     // angle at v, at or beyond the target
  double step = 0;
  int evaluations = 0;
};

// Phase 1 backs off from v by `back` until the angle is at or below the target, halving the
// step and coming forward whenever the angle jumps up (the step crossed 0 going back). Phase 2
// walks forward by `forward` until the angle is at or beyond the target, halving the step and
// going back whenever the angle jumps down (the step crossed 0 going forward).
template <class Evaluate>
Crossing crossing_search(double v, double target, double back, double forward,
                         Evaluate&& evaluate) {
  Crossing c;
  c.v = v;
  if (!std::isfinite(target)) return c;
  double s = back;
  double prev = 360.0;
  for (;;) {
    if (c.evaluations == kMaxEvaluations) return c;
    ++c.evaluations;
    c.v = v;
    const double a = evaluate(v);
    if (!std::isfinite(a)) return c;
    if (a > prev) {
      s = s / 2;
      v = v + s;
      continue;
    }
    prev = a;
    if (target >= prev) break;
    v = v - s;
  }
  s = forward;
  double last = prev;
  for (;;) {
    if (c.evaluations == kMaxEvaluations) return c;
    ++c.evaluations;
    c.v = v;
    const double a = evaluate(v);
    if (!std::isfinite(a)) return c;
    if (a < last) {
      s = s / 2;
      v = v - s;
      continue;
    }
    last = a;
    if (target <= last) break;
    v = v + s;
    prev = last;
  }
  c.found = true;
  c.prev = prev;
  c.last = last;
  c.step = s;
  return c;
}

// (target - prev) / (last - prev); 1 (stay where last was taken) when the bracket has no width,
// as when the angle met the target exactly at the end of phase 1.
inline double crossing_fraction(const Crossing& c, double target) {
  if (c.last == c.prev) return 1.0;
  const double frac = (target - c.prev) / (c.last - c.prev);
  return std::isfinite(frac) ? frac : 1.0;
}

// While m - a < -300 step forward by w (the target just past 0, the body just before 360);
// then while m - a > 300 step back by w (the body just past 0, the target just before 360).
// Every comparison evaluates anew. Returns the variable's value afterwards.
template <class Evaluate>
double wrap_adjustment(double v, double target, double w, Evaluate&& evaluate) {
  for (int n = 0; n < kMaxWrapSteps && target - evaluate(v) < -300; ++n) v = v + w;
  for (int n = 0; n < kMaxWrapSteps && target - evaluate(v) > 300; ++n) v = v - w;
  return v;
}

// Targets closer than this to 0 or to 360 degrees are below what the search resolves: the day
// number carries about 1e-11 days at the present (a ten-thousandth of a second), in which the
// Moon moves about 2e-10 degrees, so phase 1 could not come down to such a target from above 0
// (or phase 2 up to it from below 360) before its bound.
inline constexpr double kUnresolvableTarget = 1e-9;

// The target the returns search for: the target itself, except one that the search cannot
// resolve (0 above all, or one within kUnresolvableTarget of 0 or 360), which is searched at
// 1/300 of a degree inside the circle; the interpolation then goes to the real target.
inline double searchable_target(double target) {
  if (target < kUnresolvableTarget) return kSmallestTarget;
  if (target > 360.0 - kUnresolvableTarget) return 360.0 - kSmallestTarget;
  return target;
}

}  // namespace orbexa::derived

#endif
