// SPDX-License-Identifier: MIT
// The Moon, the node and the derived points: the fast series against the term-by-term one,
// the node choice, the sidereal offset, the part of fortune and the cleared slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "ephemeris_internal.h"
#include "moon_literal.h"
#include "orbexa.h"

namespace {

double circle_difference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

struct Chart {
  RADIX r;
  DEFAULTS d{};
  Chart(double jd, unsigned char mean_node) {
    std::memset(&r, 0x5A, sizeof r);
    for (int i = 0; i < 17; ++i) {
      r.lon[i] = r.lat[i] = r.speed[i] = -555.0;
      r.retro[i] = 9;
    }
    r.jd = jd;
    r.sid_offset = 0;
    r.asc = 123.5;
    r.mc = 33.25;
    r.lon[1] = 280.0;
    d.mean_node = mean_node;
  }
  void run() {
    MoonPos m(&r, &d);
    m.calc_moon();
  }
};

TEST(Moon, FastSeriesAgreesWithTheTermByTermSums) {
  std::mt19937_64 rng(20261222);
  std::uniform_real_distribution<double> day(-110000.0, 80000.0);  // 1600 .. 2120
  double worst_lon = 0, worst_lat = 0, worst_node = 0, worst_sum = 0;
  for (int n = 0; n < 20000; ++n) {
    const double jd = day(rng);
    const auto a = orbexa::ephemeris::moon_arguments(jd);
    const auto fast = orbexa::ephemeris::moon_series(a);
    const auto slow = moon_literal::series(a);
    for (double diff : {fast.s1 - slow.s1, fast.s2 - slow.s2, fast.s3 - slow.s3,
                        fast.s4 - slow.s4})
      worst_sum = std::max(worst_sum, std::fabs(diff));

    Chart c(jd, 0);
    c.run();
    const moon_literal::Result lit = moon_literal::evaluate(jd);
    worst_lon = std::max(worst_lon, std::fabs(circle_difference(c.r.lon[2], lit.lon)));
    worst_lat = std::max(worst_lat, std::fabs(c.r.lat[2] - lit.lat));
    worst_node = std::max(worst_node, std::fabs(circle_difference(c.r.lon[11], lit.true_node)));
  }
  std::printf("fast vs term by term: sums %.1e\" lon %.1e lat %.1e node %.1e deg\n", worst_sum,
              worst_lon, worst_lat, worst_node);
  EXPECT_LT(worst_sum, 1e-8);  // arcseconds
  EXPECT_LT(worst_lon, 1e-9);  // degrees
  EXPECT_LT(worst_lat, 1e-9);
  EXPECT_LT(worst_node, 1e-9);
}

TEST(Moon, MeanNodeIsExactlyTheMeanLongitudeAndTheTrueNodeStaysNearIt) {
  for (double jd = -40000; jd < 60000; jd += 77.7) {
    Chart mean(jd, 1), other(jd, 200), true_node(jd, 0);
    mean.run();
    other.run();
    true_node.run();
    const double N = orbexa::ephemeris::moon_arguments(jd).N;
    EXPECT_EQ(+mean.r.lon[11], todeg(N)) << jd;
    EXPECT_EQ(+other.r.lon[11], todeg(N)) << jd;  // any nonzero byte selects the mean node
    EXPECT_LT(std::fabs(circle_difference(+true_node.r.lon[11], +mean.r.lon[11])), 2.3) << jd;
    // The node choice leaves the Moon alone.
    EXPECT_EQ(+true_node.r.lon[2], +mean.r.lon[2]);
    EXPECT_EQ(+true_node.r.lat[2], +mean.r.lat[2]);
  }
}

TEST(Moon, SouthNodePartOfFortuneAndCopiesOfTheAngles) {
  for (double jd = -20000; jd < 50000; jd += 301.1) {
    Chart c(jd, 0);
    c.run();
    const RADIX& r = c.r;
    EXPECT_GE(+r.lon[2], 0.0);
    EXPECT_LT(+r.lon[2], 360.0);
    EXPECT_LT(std::fabs(+r.lat[2]), 5.4);
    const double gap = r.lon[15] - r.lon[11];
    EXPECT_NEAR(std::fabs(gap), 180.0, 1e-12) << jd;
    EXPECT_GE(+r.lon[15], 0.0);
    EXPECT_LT(+r.lon[15], 360.0);
    EXPECT_EQ(+r.lon[12], std::fmod(123.5 + 360 + +r.lon[2] - 280.0, 360));
    EXPECT_EQ(+r.lon[13], 123.5);
    EXPECT_EQ(+r.lon[14], 33.25);
    for (int i = 11; i <= 15; ++i) {
      EXPECT_EQ(+r.lat[i], 0.0) << i;
      EXPECT_EQ(+r.speed[i], 0.0) << i;
      EXPECT_EQ(+r.retro[i], 0) << i;
    }
    // Nothing else is written: the Sun, the planets and the spare slots keep their bytes.
    EXPECT_EQ(+r.lon[1], 280.0);
    for (int i : {0, 3, 10, 16}) EXPECT_EQ(+r.lon[i], -555.0) << i;
    for (int i : {0, 1, 2, 3, 16}) EXPECT_EQ(+r.speed[i], -555.0) << i;
    EXPECT_EQ(+r.retro[2], 9);
  }
}

TEST(Moon, PartOfFortuneOfTheWorkedValues) {
  // asc 10, Moon 5, Sun 350: 10 + 360 + 5 - 350 = 25. The Moon is put where the theory places
  // it at some instant; the formula is checked on the values the record then holds.
  Chart c(1000.0, 1);
  c.run();
  const double moon = c.r.lon[2];
  c.r.asc = 10.0;
  c.r.lon[1] = modcircle(moon - 5.0 + 350.0);
  c.run();
  EXPECT_NEAR(+c.r.lon[12], 25.0, 1e-10);
}

TEST(Moon, SiderealOffsetIsAddedAndReduced) {
  for (double jd = -20000; jd < 50000; jd += 499.9) {
    Chart tropical(jd, 0), sidereal(jd, 0);
    sidereal.r.sid_offset = -24.125;
    tropical.run();
    sidereal.run();
    EXPECT_EQ(+sidereal.r.lon[2], modcircle(-24.125 + +tropical.r.lon[2]));
    EXPECT_EQ(+sidereal.r.lon[11], modcircle(-24.125 + +tropical.r.lon[11]));
    EXPECT_EQ(+sidereal.r.lat[2], +tropical.r.lat[2]);
    EXPECT_GE(+sidereal.r.lon[2], 0.0);
    EXPECT_LT(+sidereal.r.lon[2], 360.0);
  }
}

TEST(Moon, ReductionHelpersUseFullPrecisionTwoPi) {
  RADIX r;
  DEFAULTS d{};
  MoonPos m(&r, &d);
  EXPECT_EQ(m.moc(6.283185307179586), 0.0);
  EXPECT_DOUBLE_EQ(m.moc(-1.0), 6.283185307179586 - 1.0);
  EXPECT_DOUBLE_EQ(m.modulus(-10.0, 360.0), 350.0);
  EXPECT_GT(m.moc(6.28318530718), 0.0);  // the planet theory's 2 pi is a little larger
}

}  // namespace
