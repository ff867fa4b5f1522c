// SPDX-License-Identifier: MIT
// The lane-wise sines, cosines and arc tangents as the wide kernels build them (this file is
// built for AVX2 and FMA, four lanes at a time): within a few units in the last place of the
// library functions, as the baseline build is (fast_arithmetic_test.cpp). Skipped on a
// processor without those instructions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "model/fast_trig.h"

namespace {

double units_in_last_place(double value, double expected) {
  const double unit = std::nextafter(std::fabs(expected), std::numeric_limits<double>::infinity()) -
                      std::fabs(expected);
  return std::fabs(value - expected) / unit;
}

TEST(FastTrigWide, FourLanesWithinAFewUnitsInTheLastPlace) {
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
    GTEST_SKIP() << "no AVX2 and FMA here";
  std::mt19937_64 rng(21);
  std::uniform_real_distribution<double> angle(-300.0, 300.0), wide(-50.0, 50.0);
  for (int n = 0; n < 20000; ++n) {
    double x[10], s[10], c[10], t[10], a[10], sines[10];
    for (double& v : x) v = angle(rng);
    for (double& v : t) v = wide(rng);
    orbexa::sine_cosine_lanes<10>(x, s, c);
    orbexa::sine_lanes<10>(x, sines);
    orbexa::arc_tangent_lanes<10>(t, a);
    for (int j = 0; j < 10; ++j) {
      // Absolute bounds for the sines and cosines (near their zeros a unit in the last place of
      // the value is no measure of the reduction's rounding).
      ASSERT_NEAR(s[j], std::sin(x[j]), 1e-15) << x[j];
      ASSERT_NEAR(c[j], std::cos(x[j]), 1e-15) << x[j];
      ASSERT_NEAR(sines[j], std::sin(x[j]), 1e-15) << x[j];
      ASSERT_LE(units_in_last_place(a[j], std::atan(t[j])), 6) << t[j];
    }
  }
  const double inf = std::numeric_limits<double>::infinity();
  double ends[4] = {inf, -inf, 0.0, -0.0}, out[4];
  orbexa::arc_tangent_lanes<4>(ends, out);
  EXPECT_EQ(out[0], std::atan(inf));
  EXPECT_EQ(out[1], std::atan(-inf));
  EXPECT_EQ(out[2], 0.0);
  EXPECT_TRUE(std::signbit(out[3]));
}

}  // namespace
