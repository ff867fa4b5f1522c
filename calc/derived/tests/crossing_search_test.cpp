// SPDX-License-Identifier: MIT
// The crossing search and the wrap adjustment on angles of known motion: both phases with their
// halving over the 0 point, the bracket they leave, and the ends of searches that cannot succeed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "crossing_search.h"

using orbexa::derived::Crossing;
using orbexa::derived::crossing_fraction;
using orbexa::derived::crossing_search;
using orbexa::derived::kMaxEvaluations;
using orbexa::derived::searchable_target;
using orbexa::derived::wrap_adjustment;

namespace {

// An angle moving `rate` degrees per unit of v, at `at_zero` for v = 0.
struct Steady {
  double rate, at_zero;
  int calls = 0;
  double last_v = 0;
  double operator()(double v) {
    ++calls;
    last_v = v;
    double a = std::fmod(at_zero + rate * v, 360.0);
    if (a < 0) a += 360;
    return a;
  }
};

struct Case {
  const char* what;
  double rate, at_zero, target, back, forward;
};

// The bracket holds prev < target <= last, v is where last was taken and v - step where prev
// was, and interpolation lands on the crossing of the linear angle.
TEST(CrossingSearch, BracketsAndInterpolates) {
  const Case cases[] = {
      {"behind: phase 2 only", 1.0, 10, 100, 1, 0.25},
      {"ahead: phase 1 walks back", 1.0, 100.3, 10, 1, 0.25},
      {"phase 1 steps back over 0 and halves", 1.0, 0.8, 0.5, 1, 0.25},
      {"phase 2 steps over 0 and halves", 1.0, 359.5, 359.9, 1, 0.25},
      {"target just below 360", 13.2, 300, 359.99, 0.5, 0.125},
      {"meld steps", 361.0 / 24, 200, 30, 0.5, 1},
      {"fast angle, target near 0", 13.2, 5, 0.01, 0.5, 0.125},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Steady angle{k.rate, k.at_zero};
    const Crossing c = crossing_search(0.0, k.target, k.back, k.forward, angle);
    ASSERT_TRUE(c.found);
    EXPECT_EQ(c.v, angle.last_v);
    EXPECT_EQ(c.evaluations, angle.calls);
    EXPECT_LT(c.prev, k.target);
    EXPECT_LE(k.target, c.last);
    Steady probe{k.rate, k.at_zero};
    EXPECT_NEAR(probe(c.v), c.last, 1e-9);
    EXPECT_NEAR(probe(c.v - c.step), c.prev, 1e-9);
    const double v = c.v + (crossing_fraction(c, k.target) - 1) * c.step;
    EXPECT_NEAR(probe(v), k.target, 1e-9);
  }
}

// The halving in phase 1: from 0.8 one step back reaches 359.8, the step halves and comes
// forward; the crossing found lies before the start.
TEST(CrossingSearch, PhaseOneHalvesOverZero) {
  Steady angle{1.0, 0.8};
  const Crossing c = crossing_search(0.0, 0.5, 1.0, 0.25, angle);
  ASSERT_TRUE(c.found);
  const double v = c.v + (crossing_fraction(c, 0.5) - 1) * c.step;
  EXPECT_NEAR(v, -0.3, 1e-12);
  EXPECT_EQ(c.evaluations, 5);
}

// An angle equal to the target at the end of phase 1 leaves a bracket of no width: the
// fraction is 1 and the interpolated point is where the angle was taken.
TEST(CrossingSearch, AngleEqualToTargetTakesFractionOne) {
  Steady angle{1.0, 40};
  const Crossing c = crossing_search(0.0, 40, 1.0, 0.25, angle);
  ASSERT_TRUE(c.found);
  EXPECT_EQ(c.prev, c.last);
  EXPECT_EQ(crossing_fraction(c, 40), 1.0);
  EXPECT_EQ(c.v, 0.0);
  EXPECT_EQ(c.evaluations, 2);
}

// Searches that cannot be met end within the bound: a target of exactly 0 (only an angle of
// exactly 0 satisfies phase 1), a target too close to 360 for any angle to land between, an
// angle that is NaN or infinite, a NaN target.
TEST(CrossingSearch, EndsWhereNoCrossingCanBeFound) {
  struct Hopeless {
    const char* what;
    double target;
    double (*angle)(double);
  };
  const Hopeless cases[] = {
      {"target 0, the angle never exactly 0", 0.0,
       [](double v) {
         const double a = std::fmod(10.3 + v + 3600, 360.0);
         return a == 0 ? 1e-200 : a;
       }},
      {"target below 360 by an ulp", std::nextafter(360.0, 0.0),
       [](double v) { return std::fmod(350.3 + 1.0 * v + 3600, 360.0); }},
      {"NaN angle", 10.0, [](double) { return std::numeric_limits<double>::quiet_NaN(); }},
      {"infinite angle", 10.0, [](double) { return std::numeric_limits<double>::infinity(); }},
      {"NaN target", std::numeric_limits<double>::quiet_NaN(),
       [](double v) { return std::fmod(10.3 + v + 3600, 360.0); }},
  };
  for (const Hopeless& h : cases) {
    SCOPED_TRACE(h.what);
    int calls = 0;
    const Crossing c = crossing_search(0.0, h.target, 1.0, 0.25, [&](double v) {
      ++calls;
      return h.angle(v);
    });
    EXPECT_FALSE(c.found);
    EXPECT_LE(calls, kMaxEvaluations);
    EXPECT_EQ(calls, c.evaluations);
  }
}

// The returns search for a target kept 1/300 of a degree inside the circle and interpolate to
// the real one, so a target of 0 or next to 360 is found as accurately as any other.
TEST(CrossingSearch, SearchableTargetKeepsTheCrossing) {
  for (const double target : {0.0, 1e-300, 0.001, std::nextafter(360.0, 0.0), 359.999}) {
    SCOPED_TRACE(target);
    Steady angle{0.9856, 350};
    const double start = wrap_adjustment(0.0, target, 1.0, angle);
    const Crossing c = crossing_search(start, searchable_target(target), 1.0, 0.25, angle);
    ASSERT_TRUE(c.found);
    EXPECT_LT(c.evaluations, 200);
    const double v = c.v + (crossing_fraction(c, target) - 1) * c.step;
    Steady probe{0.9856, 350};
    EXPECT_NEAR(std::remainder(probe(v) - target, 360.0), 0, 1e-9);
  }
  EXPECT_EQ(searchable_target(123.0), 123.0);
}

// Only a target the search cannot resolve takes the substitute: every other one, however close
// to 0 or 360, is searched as it stands (and brackets itself).
TEST(CrossingSearch, OnlyUnresolvableTargetsAreSubstituted) {
  for (const double target : {2e-9, 1e-8, 1e-5, 0.001, 0.0033, 359.9999, 360 - 1e-8}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(searchable_target(target), target);
    Steady angle{13.2, 340};
    const double start = wrap_adjustment(0.0, target, 0.25, angle);
    const Crossing c = crossing_search(start, searchable_target(target), 0.5, 0.125, angle);
    ASSERT_TRUE(c.found);
    EXPECT_LT(c.prev, target);
    EXPECT_GE(c.last, target);
  }
  for (const double target : {0.0, 1e-300, 5e-10, std::nextafter(360.0, 0.0)}) {
    EXPECT_NE(searchable_target(target), target) << target;
  }
}

// The wrap adjustment steps forward while the body is just before 360 and the target just past
// 0, back while it is the other way round, and stops within its bound for an angle that never
// leaves the window.
TEST(CrossingSearch, WrapAdjustment) {
  {
    Steady angle{1.0, 359.5};  // target 2: the body must pass 0 first
    const double v = wrap_adjustment(0.0, 2.0, 0.25, angle);
    EXPECT_EQ(v, 0.5);
    Steady probe{1.0, 359.5};
    EXPECT_LT(probe(v), 60);
  }
  {
    Steady angle{1.0, 0.5};  // target 359.9: the body must go back before 0
    const double v = wrap_adjustment(0.0, 359.9, 1.0, angle);
    EXPECT_EQ(v, -1.0);
  }
  {
    Steady angle{1.0, 100};  // nothing to adjust: one evaluation per loop
    EXPECT_EQ(wrap_adjustment(0.0, 120.0, 1.0, angle), 0.0);
    EXPECT_EQ(angle.calls, 2);
  }
  {
    int calls = 0;
    const double v = wrap_adjustment(0.0, 0.0, 1.0, [&](double) {
      ++calls;
      return 359.0;  // never moves
    });
    EXPECT_EQ(v, orbexa::derived::kMaxWrapSteps * 1.0);
    EXPECT_LE(calls, 2 * orbexa::derived::kMaxWrapSteps + 2);
  }
}

}  // namespace
