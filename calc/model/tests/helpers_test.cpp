// SPDX-License-Identifier: MIT
// Angle and number helpers at the points where a transcription slip would show.
#include <gtest/gtest.h>

#include <cmath>

#include "orbexa.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(Helpers, TodecimalCarriesTheSignOfTheWholePart) {
  struct Case {
    int16_t whole, minutes, seconds;
    double expected;
  } cases[] = {
      {-5, 30, 0, -5.5}, {5, 30, 0, 5.5}, {0, 30, 0, 0.5},  // 0 counts as positive
      {-1, 0, 36, -1.01}, {12, 45, 36, 12.76}, {0, 0, 0, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(todecimal(c.whole, c.minutes, c.seconds), c.expected)
        << c.whole << " " << c.minutes << " " << c.seconds;
}

TEST(Helpers, DegreesAndRadians) {
  EXPECT_EQ(torad(180.0), kPi);
  EXPECT_EQ(todeg(kPi), 180.0);
  // Multiply first, then divide: the last bit follows that order.
  EXPECT_EQ(torad(23.4392911), 23.4392911 * kPi / 180.0);
  EXPECT_EQ(todeg(0.4090928), 0.4090928 * 180.0 / kPi);
}

TEST(Helpers, ReductionToOneTurn) {
  EXPECT_EQ(modcircle(720.0), 0.0);
  EXPECT_EQ(modcircle(-90.0), 270.0);
  EXPECT_EQ(modcircle(359.5), 359.5);
  EXPECT_EQ(modcircle(-1e-20), 360.0);  // -1e-20 + 360 rounds to 360
  EXPECT_LT(modcircle(-1e-10), 360.0);
  EXPECT_DOUBLE_EQ(modcircle2(-kPi / 2), 3 * kPi / 2);
  EXPECT_EQ(modcircle2(6.283185307179586), 0.0);
}

TEST(Helpers, CircularDistanceAndComparison) {
  EXPECT_EQ(distcircle(350.0), 10.0);
  EXPECT_EQ(distcircle(-190.0), 170.0);
  EXPECT_EQ(distcircle(180.0), 180.0);
  struct Case {
    double a, b;
    int16_t smaller, greater;
  } cases[] = {
      {350, 10, 1, 0},  // behind across 0
      {10, 350, 0, 1},
      {0, 180, 0, 1},   // exactly 180 apart uses the reversed comparison
      {180, 0, 1, 0},
      {20, 30, 1, 0},
      {30, 20, 0, 1},
      {45, 45, 0, 0},   // equal: neither
  };
  for (const Case& c : cases) {
    EXPECT_EQ(circsmaller(c.a, c.b), c.smaller) << c.a << " " << c.b;
    EXPECT_EQ(circgreater(c.a, c.b), c.greater) << c.a << " " << c.b;
  }
}

TEST(Helpers, RoundingAndParts) {
  EXPECT_EQ(round2(1.125), 1.13);
  EXPECT_EQ(round2(-1.125), -1.13);
  EXPECT_EQ(round2(0.004), 0.0);
  // Values stored just below a half hundredth round down (2.675 is 2.67499999...; 2.345 is
  // stored just above and rounds up).
  EXPECT_EQ(round2(2.675), 2.67);
  EXPECT_EQ(round2(1.005), 1.0);
  EXPECT_EQ(round2(-2.675), -2.67);
  EXPECT_EQ(round2(2.345), 2.35);
  EXPECT_EQ(INT(-3.7), -3.0);
  EXPECT_EQ(INT(3.7), 3.0);
  EXPECT_NEAR(FRAC(-3.7), -0.7, 1e-15);
  EXPECT_EQ(INT(-3.7) + FRAC(-3.7), -3.7);
  EXPECT_EQ(SGN(0.0), 1.0);
  EXPECT_EQ(SGN(-0.0), 1.0);
  EXPECT_EQ(SGN(-1e-300), -1.0);
  EXPECT_EQ(SGN(NAN), 1.0);  // does not compare less than 0
}

}  // namespace
