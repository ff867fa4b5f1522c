// SPDX-License-Identifier: MIT
// Independent check of the angles and the nine house systems against Swiss Ephemeris, given the
// same sidereal time, latitude and obliquity. The bounds are the measured envelope of a faithful
// evaluation: the peer's own Placidus iteration stops short of convergence at high latitudes
// (about 1e-6 degrees at 65), and Campanus carries its extra millionth of a degree, amplified
// near the poles.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <cstring>
#include <random>

#include "chart_fixture.h"
#include "orbexa.h"

namespace {

std::string format_g(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

using houses_test::arc;
using houses_test::deg2rad;

// Latitude bands (upper bound of |latitude|, degrees) and the bounds per band.
constexpr double kBandTop[] = {20, 40, 50, 60, 65};
constexpr double kPlacidusBound[] = {1e-9, 3e-9, 3e-8, 2e-7, 1.2e-6};
constexpr double kCampanusBound[] = {4e-6, 4e-6, 5e-6, 1.2e-5, 5e-5};
constexpr double kExact = 1e-9;

int band_of(double lat) {
  int b = 0;
  while (b < 4 && std::fabs(lat) >= kBandTop[b]) ++b;
  return b;
}

// Our codes 0..8 and the peer's letters for the same systems.
constexpr char kLetter[] = {'X', 'R', 'O', 'E', 'M', 'K', 'T', 'C', 'P'};

double bound(int system, int band) {
  if (system == 8) return kPlacidusBound[band];
  if (system == 7) return kCampanusBound[band];
  return kExact;
}

TEST(SwissEphemeris, CuspsAndAnglesForRandomFrames) {
  std::mt19937_64 gen(5);
  // Obliquities of the linear formula within about a thousand years of the present.
  std::uniform_real_distribution<double> armc(0, 360), eps(23.3, 23.6), lat(-65, 65);
  double worst[9][5] = {};
  for (int i = 0; i < 4000; ++i) {
    const double ramc_deg = armc(gen), eps_deg = eps(gen), lat_deg = lat(gen);
    RADIX r;
    DEFAULTS d;
    std::memset(&r, 0, sizeof r);
    std::memset(&d, 0, sizeof d);
    r.ramc = deg2rad(ramc_deg);
    r.obliq = deg2rad(eps_deg);
    r.geolat = deg2rad(lat_deg);
    Angles a(&r, &d);
    a.ascendant();
    a.midheaven();
    a.vertex();
    a.eastpoint();
    SCOPED_TRACE(testing::Message() << "armc " << ramc_deg << " eps " << eps_deg << " lat "
                                    << lat_deg);
    double cusps[13], ascmc[10];
    swe_houses_armc(ramc_deg, lat_deg, eps_deg, 'P', cusps, ascmc);
    EXPECT_LE(arc(r.asc, ascmc[SE_ASC]), kExact);
    EXPECT_LE(arc(r.mc, ascmc[SE_MC]), kExact);
    EXPECT_LE(arc(r.eastpoint, ascmc[SE_EQUASC]), kExact);
    EXPECT_LE(arc(r.vertex, ascmc[SE_VERTEX]), kExact);

    const int b = band_of(lat_deg);
    for (int system = 0; system <= 8; ++system) {
      d.house_system = static_cast<signed char>(system);
      a.houses();
      swe_houses_armc(ramc_deg, lat_deg, eps_deg, kLetter[system], cusps, ascmc);
      for (int k = 1; k <= 12; ++k) {
        const double diff = arc(r.cusp[k], cusps[k]);
        worst[system][b] = std::fmax(worst[system][b], diff);
        EXPECT_LE(diff, bound(system, b)) << "system " << kLetter[system] << " cusp " << k;
      }
    }
  }
  for (int system = 0; system <= 8; ++system)
    for (int b = 0; b < 5; ++b)
      RecordProperty(std::string(1, kLetter[system]) + "_below_" +
                         std::to_string(static_cast<int>(kBandTop[b])),
                     format_g(worst[system][b]));
}

}  // namespace
