// SPDX-License-Identifier: MIT
// The outer-planet corrections (bodies, components, the fade-out window and its weights) and
// the solar correction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "orbexa.h"

namespace {

constexpr double kPi12 = 3.14159265359;
constexpr double kArcsec = 4.848136811e-06;

class Perturbations : public ::testing::Test {
protected:
  Perturbations() : p(&r, 0.0, 0) { std::memset(&r, 0, sizeof r); }
  RADIX r;
  PlanPos p;
};

TEST_F(Perturbations, OnlyJupiterToPlutoHaveTables) {
  for (double t : {-1.5, 0.0, 0.5, 1.2}) {
    for (int16_t c = 0; c < 3; ++c) {
      for (int16_t k : {0, 1, 2, 3, 4, 5, 11, -1}) EXPECT_EQ(p.pert(k, c, t), 0.0) << k;
      for (int16_t k = 6; k <= 10; ++k)
        if (!(k == 6 && c == 1)) {
          EXPECT_NE(p.pert(k, c, t), 0.0) << k << " " << c << " " << t;
        }
    }
    EXPECT_EQ(p.pert(6, 1, t), 0.0);  // Jupiter: no latitude terms, zero secular part
  }
}

// Neptune's and Pluto's radius corrections are their secular parts alone; with the single
// precision coefficients they are known exactly.
double secular_radius(int16_t k, double t) {
  const float s1 = k == 9 ? -19.7f : -184.7f;
  const float s2 = k == 9 ? 427.1f : 748.3f;
  return ((0.0f * t + s1) * t + s2) / 10000;
}

TEST_F(Perturbations, RadiusOfNeptuneAndPlutoIsTheSecularPart) {
  for (double t : {-1.0, 0.1, 0.7, 1.4}) {
    EXPECT_EQ(p.pert(9, 2, t), secular_radius(9, t)) << t;
    EXPECT_EQ(p.pert(10, 2, t), secular_radius(10, t)) << t;
  }
}

TEST_F(Perturbations, FadeOutWindowAndWeights) {
  // Outside two centuries of 1910 every correction is 0.
  for (double t : {2.2, -2.0, 2.5, -5.0})
    for (int16_t k = 6; k <= 10; ++k)
      for (int16_t c = 0; c < 3; ++c) EXPECT_EQ(p.pert(k, c, t), 0.0) << k << c << t;
  // t = 1.4 (d = 1.3): full weight. t = 1.75 (d = 1.65): half. t = 2.1 (d = 2.0): zero but
  // still computed. The same distance before 1910 weighs the same.
  EXPECT_EQ(p.pert(9, 2, 1.4), secular_radius(9, 1.4));
  const double half = (std::cos((1.65 - 1.3) / 0.7 * kPi12) + 1) / 2;
  EXPECT_NEAR(half, 0.5, 1e-12);
  EXPECT_NEAR(p.pert(9, 2, 1.75), secular_radius(9, 1.75) * half, 1e-16);
  EXPECT_NEAR(p.pert(10, 2, -1.55), secular_radius(10, -1.55) * half, 1e-16);
  EXPECT_EQ(p.pert(9, 2, 2.1), 0.0);
  EXPECT_EQ(p.pert(7, 0, 2.1), 0.0);
  // The weight falls monotonically through the fade.
  double previous = 1.0;
  for (double t = 1.4; t <= 2.1; t += 0.05) {
    const double w = p.pert(9, 2, t) / secular_radius(9, t);
    EXPECT_LE(w, previous + 1e-15) << t;
    previous = w;
  }
}

TEST_F(Perturbations, NeptuneLatitudeTermByTerm) {
  // One secular polynomial and one periodic term: the whole formula, in arcseconds.
  const double t = 0.85;
  const double f = (22.6f * t + -2.6f) * t + -0.9f + 56.6f * std::sin(4.142f * t - 2.4115f);
  EXPECT_NEAR(p.pert(9, 1, t), f * kArcsec, 1e-18);
  // Uranus radius: secular part and one term, in units of 0.0001 AU.
  const double g = (98.5f * t + -14.6f) * t + 211.5f + 275.3f * std::sin(7.0105f * t - 2.416f);
  EXPECT_NEAR(p.pert(8, 2, t), g / 10000, 1e-16);
}

TEST_F(Perturbations, SolarCorrectionAtTheEpoch) {
  // At t = 0 every argument is its constant: the sum can be formed by hand.
  p.t = 0.0;
  const double L = 4.890229, M = 6.265184, V = 1.106, Ma = 2.9, J = 3.8763, Sa = 3.38,
               D = 6.228, A = 5.28;
  const double terms[] = {
      -17.23 * std::sin(4.5231),          -1.27 * std::sin(2 * L),
      6.4 * std::sin(4.04),               1.96 * std::sin(1.0),
      0.27 * std::sin(0.6),               0.2 * std::sin(5.5),
      4.84 * std::cos(V + 1.571),         5.53 * std::cos(2 * V + 1.573),
      2.5 * std::cos(2 * V - M + 4.499),  1.56 * std::cos(3 * V - M + 1.361),
      1.02 * std::cos(3 * V - 2 * M + 0.887), 0.67 * std::cos(3 * V + 4.72),
      0.21 * std::cos(4 * V + 1.57),      0.15 * std::cos(5 * V - 3 * M + 0.6),
      0.15 * std::cos(4 * V - 2 * M + 3.97), 0.14 * std::cos(4 * V - M + 1.38),
      2.04 * std::cos(2 * Ma + 1.567),    1.77 * std::cos(2 * Ma - M + 5.345),
      0.59 * std::cos(4 * Ma - 2 * M + 3.24), 0.5 * std::cos(4 * Ma - M + 5.55),
      0.43 * std::cos(3 * Ma - M + 5.55), 0.2 * std::cos(5 * Ma - 2 * M + 3.24),
      7.21 * std::cos(J + 1.59),          2.73 * std::cos(2 * J + 4.717),
      2.6 * std::cos(J - M + 3.05),       1.61 * std::cos(2 * J - M + 5.107),
      0.56 * std::cos(3 * J - M + 3.095), 0.42 * std::cos(Sa + 1.58),
      0.32 * std::cos(Sa - M + 4.52),     6.45 * std::sin(D),
      0.34 * std::cos(M),                 0.42 * std::sin(D - A),
  };
  double sum = 0;
  for (double term : terms) sum += term;
  EXPECT_DOUBLE_EQ(p.pertsun(), sum * kArcsec);
  // The nutation terms dominate: the whole stays within about 40 arcseconds.
  for (double t = -2; t <= 2; t += 0.01) {
    p.t = t;
    EXPECT_LT(std::fabs(p.pertsun()) / kArcsec, 45.0) << t;
  }
}

}  // namespace
