// SPDX-License-Identifier: MIT
// The reductions, angle forms and time argument of the planet theory at the points where a
// slip in a constant, a comparison or a rounding rule would show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "orbexa.h"

namespace {

constexpr double kPi12 = 3.14159265359;
constexpr double kTwoPi12 = 6.28318530718;

class PlanetReductions : public ::testing::Test {
protected:
  PlanetReductions() : p(&r, 0.0, 0) { std::memset(&r, 0, sizeof r); }
  RADIX r;
  PlanPos p;
};

TEST_F(PlanetReductions, DayCountAcrossTheReformAndInOneBC) {
  struct Case {
    int16_t d, m, y;
    double expected;
  } cases[] = {
      {1, 1, 1900, 0},         {31, 12, 1899, -1},      {1, 1, 2000, 36524},
      {4, 10, 1582, -115861},  {15, 10, 1582, -115860}, {1, 1, -1, -693963},
      {1, 3, 1900, 59},        {29, 2, 2000, 36583},    {1, 3, 2000, 36584},
      {28, 2, 1900, 58},       {14, 10, 1582, -115851},  // Julian count, before the reform
  };
  for (const Case& c : cases)
    EXPECT_EQ(p.dsew(+c.d, +c.m, +c.y), +c.expected) << c.d << "." << c.m << "." << c.y;
  // Consecutive days stay consecutive over year ends and February, in both calendars; 1 BC
  // (astronomical year 0) is a Julian leap year and is followed by 1 AD.
  struct Year {
    int16_t y, next;
    bool leap;
  } years[] = {{-1, 1, true},      {1, 2, false},       {1580, 1581, true}, {1583, 1584, false},
               {1899, 1900, false}, {1900, 1901, false}, {2000, 2001, true}, {2100, 2101, false}};
  for (const Year& y : years) {
    EXPECT_EQ(p.dsew(1, 1, +y.next) - p.dsew(31, 12, +y.y), 1) << y.y;
    EXPECT_EQ(p.dsew(1, 3, +y.y) - p.dsew(28, 2, +y.y), +y.leap ? 2 : 1) << y.y;
  }
}

TEST_F(PlanetReductions, TimeArgumentFromTheDayNumber) {
  // 2000 January 1, 12h: the calendar's hours carry their extra half second.
  r.jd = 36525.0;
  p.jdEE_t();
  EXPECT_EQ(+p.t, (36524 + (12 + 1.0 / 7200) / 24) / 36525);
  r.jd = 0.5;  // 1900 January 1, 0h
  p.jdEE_t();
  EXPECT_NEAR(+p.t, 0.0, 1e-9);
  p.setjd(1234.25);
  EXPECT_EQ(+r.jd, 1234.25);
  EXPECT_EQ(p.getjd(), 1234.25);
  p.setflag(0x1234);
  EXPECT_EQ(p.getflag(), 0x1234);
  EXPECT_EQ(+p.sunpert, 0);
}

TEST_F(PlanetReductions, ReductionsToTheCircle) {
  EXPECT_EQ(p.intg(-2.5), -3.0);
  EXPECT_EQ(p.intg(2.5), 2.0);
  EXPECT_EQ(p.moc(0.0), 0.0);
  EXPECT_EQ(p.moc(kTwoPi12), 0.0);
  EXPECT_DOUBLE_EQ(p.moc(-1.0), kTwoPi12 - 1.0);
  EXPECT_NEAR(p.moc(3 * kTwoPi12 + 1.0), 1.0, 1e-14);
  EXPECT_DOUBLE_EQ(p.mic(kPi12 + 0.5), -kPi12 + 0.5);
  EXPECT_DOUBLE_EQ(p.mic(-0.5), -0.5);
  EXPECT_DOUBLE_EQ(p.modulus(-370.0, 360.0), 350.0);
  // Never 2 pi itself, also for the value just below a multiple.
  for (double x : {-1e-300, -1e-17, -4e-16, std::nextafter(kTwoPi12, 0.0), 1e6, -1e6}) {
    const double y = p.moc(x);
    EXPECT_GE(y, 0.0) << x;
    EXPECT_LT(y, kTwoPi12) << x;
  }
}

TEST_F(PlanetReductions, RoundingAndBinaryAngles) {
  EXPECT_EQ(p.round(2.5), 3);
  EXPECT_EQ(p.round(-2.5), -3);
  EXPECT_EQ(p.round(2.4999), 2);
  EXPECT_EQ(p.round(-0.4), 0);

  EXPECT_EQ(p.itom(0), 0);
  EXPECT_EQ(p.itom(static_cast<int16_t>(65535)), 0);  // rounds to 21600
  EXPECT_EQ(p.itom(static_cast<int16_t>(32768)), 10800);
  EXPECT_EQ(p.itom(16384), 5400);
  EXPECT_EQ(p.itom(1), 0);  // 0.33 minutes
  EXPECT_EQ(p.itom(2), 1);  // 0.66 minutes
  EXPECT_EQ(p.itom(static_cast<int16_t>(65534)), 21599);

  const double unit = kTwoPi12 / 65536;
  EXPECT_EQ(p.intang(0.0), 0);
  EXPECT_EQ(p.intang(kPi12 / 2), 16384);
  EXPECT_EQ(static_cast<uint16_t>(p.intang(kPi12)), 32768);
  EXPECT_EQ(static_cast<uint16_t>(p.intang(kTwoPi12 - 1.2 * unit)), 65535);
  EXPECT_EQ(p.intang(kTwoPi12 - 0.4 * unit), 0);  // within half a unit of the full circle
  EXPECT_EQ(p.intang(-0.4 * unit), 0);
  // A binary angle of a whole number of minutes comes back as those minutes.
  EXPECT_EQ(p.itom(p.intang(kPi12 / 3)), 3600);
}

TEST_F(PlanetReductions, PolarAngleOnTheAxes) {
  struct Case {
    double x, y, expected;
  } cases[] = {
      {-1, 0, kPi12},  {1, 0, 0},   {0, 0, 0},           {-0.0, 0, 0},
      {0, 1, kPi12 / 2}, {0, -1, 3 * kPi12 / 2}, {1, 1, kPi12 / 4},  {-1, 1, 3 * kPi12 / 4},
      {-1, -1, 5 * kPi12 / 4}, {1, -1, 7 * kPi12 / 4},
  };
  for (const Case& c : cases) {
    double x = c.x, y = c.y;
    p.rtp(&x, &y);
    EXPECT_NEAR(x, +c.expected, 1e-12) << c.x << ", " << c.y;
    EXPECT_EQ(y, +c.y);
  }
}

TEST_F(PlanetReductions, ElementsAreReducedPolynomials) {
  // Mercury's mean anomaly and Pluto's node at t = 1: c0 + c1 + c2 reduced to one turn.
  EXPECT_NEAR(p.mtt(3, 0, 1.0), std::fmod(1.82082 + 2608.78753, kTwoPi12), 1e-12);
  EXPECT_DOUBLE_EQ(p.mtt(10, 4, 1.0), 1.901433 + 0.02398 + 0.0000054);
  EXPECT_DOUBLE_EQ(p.mtt(1, 1, 0.0), 0.01675);
  EXPECT_EQ(p.mtt(1, 3, 2.0), 0.0);  // the Earth's inclination is 0
  EXPECT_DOUBLE_EQ(p.mtt(6, 1, -1.0), 0.048335 + -1.0 * (0.000164 + -1.0 * -0.0000047));
}

}  // namespace
