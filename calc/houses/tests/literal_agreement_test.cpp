// SPDX-License-Identifier: MIT
// The library's evaluation (invariants hoisted, opposite cusps set half a turn on, the semi-arc
// rounds carried on the sine and cosine of the iterate) against the line-by-line one, on random
// charts: every field within 1e-9 degrees, the iterates of the semi-arc exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <cstring>
#include <random>

#include "chart_fixture.h"
#include "literal_reference.h"
#include "orbexa.h"

namespace {

std::string format_g(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

using houses_test::arc;
using houses_test::Chart;
using houses_test::deg2rad;
using houses_test::rad2deg;

constexpr double kTolerance = 1e-9;  // degrees

TEST(LiteralAgreement, AnglesAndCuspsOfRandomChartsInEverySystem) {
  std::mt19937_64 gen(20260105);
  std::uniform_real_distribution<double> jd(-73050, 109575), ut(0, 24), lon(-180, 180),
      lat(-66, 66), coin(0, 1);
  double worst = 0;
  for (int i = 0; i < 3000; ++i) {
    Chart chart(jd(gen), ut(gen), lon(gen), lat(gen), coin(gen) < 0.5);
    RADIX reference = chart.radix;
    Angles a(&chart.radix, &chart.defaults);
    a.angles();
    const double node = literal::angles(reference, chart.defaults);
    EXPECT_EQ(a.node, node);
    EXPECT_EQ(double(chart.radix.tcent), double(reference.tcent));
    EXPECT_EQ(double(chart.radix.obliq), double(reference.obliq));
    EXPECT_EQ(double(chart.radix.sid_offset), double(reference.sid_offset));
    EXPECT_EQ(double(chart.radix.ramc), double(reference.ramc));
    const RADIX& r = chart.radix;
    const double angle_pairs[][2] = {{r.asc, reference.asc},
                                     {r.mc, reference.mc},
                                     {r.vertex, reference.vertex},
                                     {r.eastpoint, reference.eastpoint}};
    for (const auto& pair : angle_pairs)
      EXPECT_LE(arc(pair[0], pair[1]), kTolerance) << "chart " << i;
    for (int system = 0; system <= 8; ++system) {
      chart.defaults.house_system = static_cast<signed char>(system);
      a.houses();
      literal::houses(reference, chart.defaults);
      for (int k = 1; k <= 13; ++k) {
        const double d = arc(chart.radix.cusp[k], reference.cusp[k]);
        worst = std::fmax(worst, d);
        ASSERT_LE(d, kTolerance) << "chart " << i << " system " << system << " cusp " << k
                                 << ": " << chart.radix.cusp[k] << " vs " << reference.cusp[k];
      }
    }
  }
  RecordProperty("worst_cusp_difference_degrees", format_g(worst));
}

// Ten rounds, then on while a round still moves rho (by 1.5e-12 radians or more), from every
// kind of start: the stop must not show.
double defined_rounds(const RADIX& r, char f, double* rho, double divisor) {
  constexpr double kPi = 3.141592653589793;
  double p = *rho;
  for (int i = 0; i < 400; ++i) {
    const double a = std::acos(std::sin(p) * f * std::tan(r.obliq) * std::tan(r.geolat));
    const double before = p;
    p = f == 1 ? r.ramc + kPi - a / divisor : r.ramc + a / divisor;
    if (i >= 9 && std::fabs(p - before) < 1.5e-12) break;
  }
  *rho = p;
  double l = std::atan2(std::tan(p), std::cos(r.obliq));
  if (l < 0) l += kPi;
  if (std::sin(p) < 0) l += kPi;
  return l * 180.0 / kPi;
}

TEST(LiteralAgreement, SemiArcIterationIsBitForBitTheDefinedRounds) {
  std::mt19937_64 gen(77);
  std::uniform_real_distribution<double> ramc(0, 6.283185307179586), lat(-66, 66),
      start(-1, 8);
  Chart chart(0, 0, 0, 0);
  Angles a(&chart.radix, &chart.defaults);
  for (int i = 0; i < 20000; ++i) {
    chart.radix.ramc = ramc(gen);
    chart.radix.obliq = deg2rad(23.44);
    // Low latitudes reach a fixed point within ten rounds, high ones go on.
    chart.radix.geolat = deg2rad(i % 4 == 0 ? lat(gen) / 20 : lat(gen));
    const char f = i % 2 ? 1 : -1;
    const double divisor = i % 3 ? 3.0 : 1.5;
    double rho = start(gen), rho_ref = rho;
    const double l = a.func_1770(&chart.radix, f, &rho, divisor);
    const double l_ref = defined_rounds(chart.radix, f, &rho_ref, divisor);
    ASSERT_EQ(rho, rho_ref) << i;
    ASSERT_EQ(l, l_ref) << i;
  }
}

}  // namespace
