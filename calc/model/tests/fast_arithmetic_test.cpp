// The inlined pieces the ephemeris evaluates with: the floor and the reductions give the very
// values of the library functions and of the general reduction; the sines, cosines stay within
// a few units in the last place of the correctly rounded values, lane by lane as one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "ephemeris_internal.h"
#include "model/fast_trig.h"

namespace {

using namespace orbexa::ephemeris;
using orbexa::SineCosine;
using orbexa::sine;
using orbexa::sine_cosine;
using orbexa::sine_cosine_lanes;
using orbexa::sine_lanes;

TEST(FastMath, FloorAndReductionsAreTheLibraryValues) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> wide(-1e6, 1e6), narrow(-3.0, 3.0);
  for (int n = 0; n < 200000; ++n) {
    const double x = n % 2 ? wide(rng) : narrow(rng);
    EXPECT_EQ(floor_of(x), std::floor(x)) << x;
    EXPECT_EQ(reduce_positive(x, kTwoPi), reduce(x, kTwoPi)) << x;
    EXPECT_EQ(reduce_positive(x, kMoonTwoPi), reduce(x, kMoonTwoPi)) << x;
    const double y = std::fabs(x) * 1e-3;
    EXPECT_EQ(remainder_360(y), std::fmod(y, 360.0)) << y;
  }
  for (double x : {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.5, -2.5, 0x1p51, -0x1p51, 0x1p52 + 1,
                   -0x1p60, 1e300, std::nextafter(1.0, 0.0), std::nextafter(-1.0, 0.0)})
    EXPECT_EQ(floor_of(x), std::floor(x)) << x;
  EXPECT_TRUE(std::isnan(floor_of(std::numeric_limits<double>::quiet_NaN())));
  for (double x : {0.0, 359.99999999999994, 360.0, 719.9999999999999, 720.0, -1.0, 1e9})
    EXPECT_EQ(remainder_360(x), std::fmod(x, 360.0)) << x;
  EXPECT_EQ(to_degrees(1.2345), todeg(1.2345));
}

TEST(FastMath, SinesAndCosinesWithinAFewUnitsInTheLastPlace) {
  std::mt19937_64 rng(12);
  for (double range : {0.8, 7.0, 300.0, 2e4, 9e5}) {
    std::uniform_real_distribution<double> arg(-range, range);
    double worst = 0;
    for (int n = 0; n < 100000; n += 10) {
      double x[10], s[10], c[10], s_only[10];
      for (double& v : x) v = arg(rng);
      sine_cosine_lanes<10>(x, s, c);
      sine_lanes<10>(x, s_only);
      for (int j = 0; j < 10; ++j) {
        const long double S = std::sin(static_cast<long double>(x[j]));
        const long double C = std::cos(static_cast<long double>(x[j]));
        const double unit = std::numeric_limits<double>::epsilon();
        worst = std::max({worst, static_cast<double>(std::fabs(s[j] - S) / unit),
                          static_cast<double>(std::fabs(c[j] - C) / unit),
                          static_cast<double>(std::fabs(s_only[j] - S) / unit)});
        const SineCosine one = sine_cosine(x[j]);
        EXPECT_EQ(one.s, s[j]);  // one by one as lane by lane
        EXPECT_EQ(one.c, c[j]);
      }
    }
    EXPECT_LT(worst, 4.0) << "range " << range;  // in units of 2^-52 (absolute, |value| <= 1)
  }
  // Exact points and the hand-over to the library functions.
  EXPECT_EQ(sine_cosine(0.0).s, 0.0);
  EXPECT_EQ(sine_cosine(0.0).c, 1.0);
  EXPECT_EQ(sine_cosine(1e7).s, std::sin(1e7));
  EXPECT_TRUE(std::isnan(sine_cosine(std::numeric_limits<double>::quiet_NaN()).s));
  EXPECT_TRUE(std::isnan(sine_cosine(std::numeric_limits<double>::infinity()).c));
}

}  // namespace
