// SPDX-License-Identifier: MIT
// Placidus against the exact solution of its condition: each intermediate cusp is the point
// whose right ascension rho satisfies rho = ramc + a(rho) / d above the horizon and
// rho = ramc + pi - a(rho) / d below, a the semi-arc, d = 3 or 1.5. The test solves that
// equation by bisection, independently of the library's iteration, at every latitude where
// the library casts Placidus; and holds the cusps to Swiss Ephemeris, which converges its own
// iteration only to about 1e-6 degrees at high latitudes.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <random>

#include "chart_fixture.h"
#include "orbexa.h"

namespace {

using houses_test::arc;
using houses_test::deg2rad;
using houses_test::kPi;
using houses_test::rad2deg;

// rho - ramc - a(rho) / d (f = -1) or rho - ramc - pi + a(rho) / d (f = +1); a from the arc
// cosine, its argument held to [-1, 1].
double condition(double rho, double ramc, double k, int f, double d) {
  double u = std::sin(rho) * f * k;
  u = std::fmax(-1.0, std::fmin(1.0, u));
  const double a = std::acos(u);
  return f == -1 ? rho - ramc - a / d : rho - ramc - kPi + a / d;
}

// The root in the interval the condition brackets: [ramc, ramc + pi / d] above the horizon,
// [ramc + pi - pi / d, ramc + pi] below. The condition grows by at least 1 - |a'| / d there.
double exact_rho(double ramc, double k, int f, double d) {
  double lo = f == -1 ? ramc : ramc + kPi - kPi / d;
  double hi = f == -1 ? ramc + kPi / d : ramc + kPi;
  for (int i = 0; i < 200 && hi - lo > 1e-15; ++i) {
    const double mid = (lo + hi) / 2;
    if (condition(mid, ramc, k, f, d) < 0) lo = mid;
    else hi = mid;
  }
  return (lo + hi) / 2;
}

// Ecliptic longitude, degrees, of the point of right ascension rho.
double longitude_of(double rho, double obliq) {
  return std::fmod(rad2deg(std::atan2(std::sin(rho), std::cos(rho) * std::cos(obliq))) + 360.0,
                   360.0);
}

std::string format_g(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

struct Frame {
  double ramc_deg, lat_deg, eps_deg;
};

// Casts Placidus for the frame into cusp[1..12]; false when the library fell back to Porphyry
// (a semi-arc undefined).
bool placidus(const Frame& f, double cusp[13]) {
  RADIX r;
  DEFAULTS d;
  std::memset(&r, 0, sizeof r);
  std::memset(&d, 0, sizeof d);
  r.ramc = deg2rad(f.ramc_deg);
  r.obliq = deg2rad(f.eps_deg);
  r.geolat = deg2rad(f.lat_deg);
  Angles a(&r, &d);
  a.ascendant();
  a.midheaven();
  d.house_system = 2;
  a.houses();
  double porphyry[13];
  for (int k = 1; k <= 12; ++k) porphyry[k] = r.cusp[k];
  d.house_system = 8;
  a.houses();
  bool same = true;
  for (int k = 1; k <= 12; ++k) {
    cusp[k] = r.cusp[k];
    same = same && cusp[k] == porphyry[k];
  }
  return !same;
}

// Cusps 11, 12, 2, 3 of the exact solution.
void exact_cusps(const Frame& f, double out[13]) {
  const double ramc = deg2rad(f.ramc_deg), eps = deg2rad(f.eps_deg);
  const double k = std::tan(eps) * std::tan(deg2rad(f.lat_deg));
  out[11] = longitude_of(exact_rho(ramc, k, -1, 3), eps);
  out[12] = longitude_of(exact_rho(ramc, k, -1, 1.5), eps);
  out[2] = longitude_of(exact_rho(ramc, k, 1, 1.5), eps);
  out[3] = longitude_of(exact_rho(ramc, k, 1, 3), eps);
}

TEST(PlacidusConvergence, CuspsSolveTheConditionWhereverCast) {
  std::mt19937_64 gen(31);
  std::uniform_real_distribution<double> armc(0, 360), eps(23.3, 23.6), high(50, 70), any(0, 70);
  double worst = 0, worst_peer = 0;
  int cast = 0;
  for (int i = 0; i < 6000; ++i) {
    const double lat = (i % 3 == 0 ? any(gen) : high(gen)) * (i % 2 ? 1 : -1);
    const Frame f{armc(gen), lat, eps(gen)};
    double cusp[13], exact[13];
    if (!placidus(f, cusp)) continue;
    ++cast;
    exact_cusps(f, exact);
    SCOPED_TRACE(testing::Message() << "armc " << f.ramc_deg << " lat " << f.lat_deg << " eps "
                                    << f.eps_deg);
    for (int k : {11, 12, 2, 3}) {
      const double d = arc(cusp[k], exact[k]);
      worst = std::fmax(worst, d);
      ASSERT_LE(d, 1e-7) << "cusp " << k;
    }
    if (std::fabs(lat) < 90 - f.eps_deg) {
      double peer[13], ascmc[10];
      swe_houses_armc(f.ramc_deg, f.lat_deg, f.eps_deg, 'P', peer, ascmc);
      for (int k = 1; k <= 12; ++k) {
        const double d = arc(cusp[k], peer[k]);
        worst_peer = std::fmax(worst_peer, d);
        EXPECT_LE(d, 1e-5) << "cusp " << k;
      }
    }
  }
  EXPECT_GT(cast, 4000);
  RecordProperty("worst_against_exact_degrees", format_g(worst));
  RecordProperty("worst_against_peer_degrees", format_g(worst_peer));
}

// Where ten rounds of the iteration had converged (low latitudes), the cusps are those of ten
// rounds to the bit: Angles::func_1770 runs the rounds as written and must agree with the
// house table there within rounding.
TEST(PlacidusConvergence, FuncSemiArcAgreesWithTheHouseTable) {
  std::mt19937_64 gen(32);
  std::uniform_real_distribution<double> armc(0, 360), lat(-66, 66);
  for (int i = 0; i < 2000; ++i) {
    const Frame f{armc(gen), lat(gen), 23.44};
    double cusp[13];
    if (!placidus(f, cusp)) continue;
    RADIX r;
    DEFAULTS d;
    std::memset(&r, 0, sizeof r);
    std::memset(&d, 0, sizeof d);
    r.ramc = deg2rad(f.ramc_deg);
    r.obliq = deg2rad(f.eps_deg);
    r.geolat = deg2rad(f.lat_deg);
    Angles a(&r, &d);
    double rho = r.ramc + deg2rad(30);
    EXPECT_LE(arc(std::fmod(a.func_1770(&r, -1, &rho, 3) + 180, 360), cusp[5]), 1e-9) << i;
    rho = r.ramc + deg2rad(150);
    EXPECT_LE(arc(a.func_1770(&r, 1, &rho, 3), cusp[3]), 1e-9) << i;
  }
}

}  // namespace
