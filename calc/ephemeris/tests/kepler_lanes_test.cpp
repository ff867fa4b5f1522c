// SPDX-License-Identifier: MIT
// Kepler's equation lane by lane against the six fixed-point steps written out with the library
// sine, for eccentricities of the sum-rule steps and of the general ones (the quadratic elements
// far from the present); each lane's result independent of its neighbours; and the lane-wise
// reduction to the circle value for value. Built for the baseline and, where the processor has
// AVX2 and FMA, for the wide kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "planet_lanes.h"

namespace {

using namespace orbexa::ephemeris;

bool runs_here() {
#if defined(__AVX2__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return true;
#endif
}

struct Literal {
  double E, sinE, cosE;
};

Literal literal_kepler(double M, double e) {
  double E = M;
  for (int step = 0; step < 6; ++step) E = M + e * std::sin(E);
  return {E, std::sin(E), std::cos(E)};
}

TEST(KeplerLanes, SixStepsAsWrittenForEveryEccentricity) {
  if (!runs_here()) GTEST_SKIP() << "no AVX2 and FMA here";
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> anomaly(0.0, kTwoPi), small(0.0, 0.5),
      any(0.0, kTwoPi);
  double worst = 0;
  for (int n = 0; n < 20000; ++n) {
    double M[10], e[10], E[10], s[10], c[10];
    for (int j = 0; j < 10; ++j) {
      M[j] = anomaly(rng);
      // Mostly the planets' range, some at the bound and some far beyond it.
      e[j] = j < 6 ? small(rng) : j == 6 ? std::nextafter(0.5, 0.0) : j == 7 ? 0.5 : any(rng);
    }
    kepler_lanes<10>(M, e, E, s, c);
    for (int j = 0; j < 10; ++j) {
      const Literal l = literal_kepler(M[j], e[j]);
      // The steps contract for e < 1 and the sum rule keeps a few units in the last place;
      // beyond, the general sine follows the written steps wherever they go.
      const double bound = e[j] < 1 ? 1e-14 : 1e-9;
      ASSERT_NEAR(E[j], l.E, bound) << M[j] << " " << e[j];
      ASSERT_NEAR(s[j], l.sinE, bound) << M[j] << " " << e[j];
      ASSERT_NEAR(c[j], l.cosE, bound) << M[j] << " " << e[j];
      if (e[j] < 1) worst = std::fmax(worst, std::fabs(E[j] - l.E));
      // The same lane beside other neighbours gives the same bits.
      double M2[2] = {M[j], 1.0}, e2[2] = {e[j], 0.1}, E2[2], s2[2], c2[2];
      kepler_lanes<2>(M2, e2, E2, s2, c2);
      ASSERT_EQ(E2[0], E[j]);
      ASSERT_EQ(s2[0], s[j]);
      ASSERT_EQ(c2[0], c[j]);
    }
  }
  std::printf("worst difference of E %.2e radians\n", worst);
}

TEST(KeplerLanes, LaneReductionIsTheScalarOneValueForValue) {
  if (!runs_here()) GTEST_SKIP() << "no AVX2 and FMA here";
  std::mt19937_64 rng(32);
  std::uniform_real_distribution<double> wide(-1e6, 1e6), narrow(-7.0, 14.0);
  for (int n = 0; n < 20000; ++n) {
    double x[10], out[10];
    for (double& v : x) v = n % 2 ? wide(rng) : narrow(rng);
    reduce_positive_lanes<10>(x, kTwoPi, out);
    for (int j = 0; j < 10; ++j) ASSERT_EQ(out[j], reduce_positive(x[j], kTwoPi)) << x[j];
  }
  // Edges of the nearest-integer floor, and quotients too large for it (or NaN) in one lane.
  const double edges[] = {0.0, -0.0, kTwoPi, -kTwoPi, std::nextafter(kTwoPi, 0.0), 1e300,
                          -0x1p60, std::numeric_limits<double>::quiet_NaN(), 3.0, -3.0};
  double out[10];
  reduce_positive_lanes<10>(edges, kTwoPi, out);
  for (int j = 0; j < 10; ++j) {
    const double expected = reduce_positive(edges[j], kTwoPi);
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(out[j]));
    else
      EXPECT_EQ(out[j], expected) << edges[j];
  }
}

}  // namespace
