// SPDX-License-Identifier: MIT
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
using orbexa::arc_sine_lanes;
using orbexa::arc_tangent;
using orbexa::arc_tangent_lanes;
using orbexa::arc_tangent_of_quotient_lanes;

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

// circle is modcircle value for value, the far reduction included (the sidereal time and the
// mean node reach tens of thousands of degrees), and so are its lanes, beside a near value and
// beside a far one: bits compared, so the sign of a zero counts.
TEST(FastMath, CircleIsModcircleBitForBit) {
  const auto equal = [](double a, double b, double x) {
    EXPECT_EQ(std::signbit(a), std::signbit(b)) << x;
    EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << x << " " << a << " " << b;
  };
  const auto same = [&](double x) {
    const double b = modcircle(x);
    equal(circle(x), b, x);
    for (double beside : {100.0, -1e7}) {
      const double in[4] = {x, beside, beside, x};
      double out[4];
      orbexa::circle_lanes<4>(in, out);
      equal(out[0], b, x);
      equal(out[3], b, x);
    }
  };
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<double> far(-1e7, 1e7), near(-2000.0, 2000.0);
  for (int n = 0; n < 200000; ++n) same(n % 2 ? far(rng) : near(rng));
  for (double x : {0.0, -0.0, 360.0, -360.0, 720.0, -720.0, 1080.0, -1080.0, 36000.0, -36000.0,
                   std::nextafter(720.0, 0.0), std::nextafter(-720.0, 0.0),
                   std::nextafter(-360.0, -1e9), std::nextafter(1080.0, 1e9), 0x1p40 - 1,
                   -0x1p40, 1e15, -1e300, 1e-300, -1e-20,
                   std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()})
    same(x);
  for (int k = -3000; k <= 3000; ++k) {  // around every multiple of 360 in reach
    const double m = 360.0 * k;
    same(m);
    same(std::nextafter(m, 1e9));
    same(std::nextafter(m, -1e9));
  }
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

// The arc tangent and arc sine within a few units in the last place of the library's, lane by
// lane as one by one, over the reductions' seams (1, tan 15 degrees) and the far ends.
TEST(FastMath, ArcTangentAndArcSineWithinAFewUnitsInTheLastPlace) {
  std::mt19937_64 rng(13);
  std::uniform_real_distribution<double> unit(-1.0, 1.0), wide(-50.0, 50.0), exponent(-300, 300);
  const double inf = std::numeric_limits<double>::infinity();
  double worst_atan = 0, worst_asin = 0;
  for (int n = 0; n < 200000; ++n) {
    double x[4];
    x[0] = unit(rng);
    x[1] = wide(rng);
    x[2] = std::copysign(std::pow(10.0, exponent(rng)), unit(rng));
    // Near the ends of the reductions: tan 15 degrees, 1 and 1 / tan 15 degrees.
    const double ends_of_reductions[3] = {0.2679491924311227, 1.0, 3.7320508075688772};
    x[3] = ends_of_reductions[n % 3] * (1.0 + unit(rng) * 1e-12);
    double a[4];
    arc_tangent_lanes<4>(x, a);
    for (int j = 0; j < 4; ++j) {
      const double e = std::atan(x[j]);
      const double unit_in_last_place = std::nextafter(std::fabs(e), inf) - std::fabs(e);
      const double err = std::fabs(a[j] - e) / unit_in_last_place;
      worst_atan = std::fmax(worst_atan, std::fabs(e) > 1e-300 ? err : 0);
      ASSERT_LE(err, 6) << x[j];
      ASSERT_EQ(arc_tangent(x[j]), a[j]) << x[j];
    }
    double s[2] = {unit(rng), n % 3 ? unit(rng) : std::copysign(1.0 - std::fabs(unit(rng)) * 1e-6,
                                                                 unit(rng))};
    double as[2];
    arc_sine_lanes<2>(s, as);
    for (int j = 0; j < 2; ++j) {
      const double e = std::asin(s[j]);
      // Near +-1 the arc sine is steep: the quotient's own rounding moves it by more units.
      EXPECT_NEAR(as[j], e, 1e-15) << s[j];
      worst_asin = std::fmax(worst_asin, std::fabs(as[j] - e));
    }
  }
  for (double x : {0.0, -0.0, 1.0, -1.0, inf, -inf, 1e308, -1e-308})
    EXPECT_NEAR(arc_tangent(x), std::atan(x), 4e-16) << x;
  EXPECT_TRUE(std::signbit(arc_tangent(-0.0)));
  EXPECT_TRUE(std::isnan(arc_tangent(std::nan(""))));
  const double ends[2] = {1.0, -1.0};
  double end_values[2];
  arc_sine_lanes<2>(ends, end_values);
  EXPECT_NEAR(end_values[0], std::asin(1.0), 4e-16);
  EXPECT_NEAR(end_values[1], std::asin(-1.0), 4e-16);
  RecordProperty("worst_atan_ulps", std::to_string(worst_atan));
  RecordProperty("worst_asin_radians", std::to_string(worst_asin));
}

// The arc tangent of a quotient without the quotient's rounding: the arc tangent of the exact
// quotient (atan2 for a positive denominator), and the quotient's ends: an infinite quotient
// gives +-pi/2, 0 / 0 NaN.
TEST(FastMath, ArcTangentOfAQuotientWithoutItsRounding) {
  std::mt19937_64 rng(14);
  std::uniform_real_distribution<double> unit(-1.0, 1.0), exponent(-30, 30);
  for (int n = 0; n < 100000; ++n) {
    double num[4], den[4], a[4];
    for (int j = 0; j < 4; ++j) {
      num[j] = unit(rng) * std::pow(10.0, exponent(rng));
      den[j] = unit(rng) * std::pow(10.0, exponent(rng));
    }
    arc_tangent_of_quotient_lanes<4>(num, den, a);
    for (int j = 0; j < 4; ++j) {
      // atan(n / d) = atan2(n, |d|) with the sign of d on the quotient.
      const double expected = std::atan2(std::copysign(num[j], num[j] * den[j]), std::fabs(den[j]));
      ASSERT_NEAR(a[j], expected, 5e-16) << num[j] << " / " << den[j];
    }
  }
  const double inf = std::numeric_limits<double>::infinity();
  const double num[4] = {1.0, -2.0, 0.0, 3.0}, den[4] = {0.0, 0.0, 0.0, inf};
  double a[4];
  arc_tangent_of_quotient_lanes<4>(num, den, a);
  EXPECT_EQ(a[0], orbexa::kHalfPi);
  EXPECT_EQ(a[1], -orbexa::kHalfPi);
  EXPECT_TRUE(std::isnan(a[2]));
  EXPECT_EQ(a[3], 0.0);
}

}  // namespace
