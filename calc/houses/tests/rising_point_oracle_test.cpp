// SPDX-License-Identifier: MIT
// The angles and cusps where the textbook formulas turn to the wrong point, against Swiss
// Ephemeris given the same sidereal time, latitude and obliquity: beyond the polar circles the
// ascendant formula gives the setting point for part of the day (the ascendant and the systems
// built on it must take the rising one); within the tropics the vertex formula gives the
// eastern intersection for part of the day; and the Topocentric pole form divides by a cosine
// that vanishes where ramc is a multiple of 30 degrees.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <cstring>
#include <random>

#include "chart_fixture.h"
#include "orbexa.h"

namespace {

using houses_test::arc;
using houses_test::deg2rad;

constexpr double kExact = 1e-9;
// Campanus carries its extra millionth of a degree, amplified near the poles (measured).
constexpr double kCampanusPolar = 2e-4;

struct Frame {
  RADIX r;
  DEFAULTS d;
  Angles a{&r, &d};
  Frame(double ramc_deg, double lat_deg, double eps_deg) {
    std::memset(&r, 0, sizeof r);
    std::memset(&d, 0, sizeof d);
    r.ramc = deg2rad(ramc_deg);
    r.obliq = deg2rad(eps_deg);
    r.geolat = deg2rad(lat_deg);
    a.ascendant();
    a.midheaven();
    a.vertex();
    a.eastpoint();
  }
  Frame(const Frame&) = delete;
};

// Each cusp follows the one before it by less than 180 degrees, and the twelve steps go once
// round the circle.
void expect_zodiacal_order(const RADIX& r) {
  double total = 0;
  for (int k = 1; k <= 12; ++k) {
    const double step = std::fmod(r.cusp[k % 12 + 1] - r.cusp[k] + 720.0, 360.0);
    EXPECT_LT(step, 180.0) << "cusp " << k;
    total += step;
  }
  EXPECT_NEAR(total, 360.0, 1e-6);
}

TEST(RisingPoint, AscendantAndCuspsBeyondThePolarCircles) {
  std::mt19937_64 gen(66);
  std::uniform_real_distribution<double> armc(0, 360), lat(66.6, 85), eps(23.3, 23.6);
  const char letters[] = "XROEMTC";
  const int systems[] = {0, 1, 2, 3, 4, 6, 7};
  int turned = 0;
  for (int i = 0; i < 3000; ++i) {
    const double ramc_deg = armc(gen), lat_deg = lat(gen) * (i % 2 ? 1 : -1), eps_deg = eps(gen);
    Frame f(ramc_deg, lat_deg, eps_deg);
    SCOPED_TRACE(testing::Message() << "armc " << ramc_deg << " lat " << lat_deg << " eps "
                                    << eps_deg);
    double cusps[13], ascmc[10];
    swe_houses_armc(ramc_deg, lat_deg, eps_deg, 'O', cusps, ascmc);
    ASSERT_LE(arc(f.r.asc, ascmc[SE_ASC]), kExact);
    ASSERT_LE(arc(f.r.mc, ascmc[SE_MC]), kExact);
    // Whether the plain formula would have given the setting point: the ascendant then lies in
    // the half of the ecliptic before the midheaven.
    if (std::fmod(f.r.asc - f.r.mc + 360.0, 360.0) > 0) ++turned;
    for (int n = 0; n < 7; ++n) {
      f.d.house_system = static_cast<signed char>(systems[n]);
      f.a.houses();
      swe_houses_armc(ramc_deg, lat_deg, eps_deg, letters[n], cusps, ascmc);
      const double bound = systems[n] == 7 ? kCampanusPolar : kExact;
      for (int k = 1; k <= 12; ++k)
        ASSERT_LE(arc(f.r.cusp[k], cusps[k]), bound) << letters[n] << " cusp " << k;
      if (systems[n] != 0 && systems[n] != 4) {
        EXPECT_LE(arc(f.r.cusp[1], f.r.asc), systems[n] == 7 ? kCampanusPolar : kExact)
            << letters[n];
      }
      // Regiomontanus, Topocentric and Campanus, whose intermediate cusps come from their own
      // circles, need not run in zodiacal order so far north (the peer's do not either).
      SCOPED_TRACE(letters[n]);
      if (systems[n] == 0 || systems[n] == 2 || systems[n] == 3 || systems[n] == 4)
        expect_zodiacal_order(f.r);
    }
    // Koch and Placidus: cusp 1 the rising point, cusp 10 the midheaven, in zodiacal order
    // (their own cusps where defined, Porphyry where not).
    for (int system : {5, 8}) {
      f.d.house_system = static_cast<signed char>(system);
      f.a.houses();
      SCOPED_TRACE(system);
      EXPECT_LE(arc(f.r.cusp[1], f.r.asc), kExact) << system;
      EXPECT_LE(arc(f.r.cusp[10], f.r.mc), 1e-7) << system;
      expect_zodiacal_order(f.r);
    }
  }
  EXPECT_GT(turned, 100);
}

// The project's own example person: Tromso, 1969 February 3, 10:20 local time (zone one hour
// east), 18e57 69n39. The rising point is 0 degrees 32 minutes of Aquarius, not of Leo, and the
// Porphyry cusps run in order.
TEST(RisingPoint, TheTromsoChartRisesInAquarius) {
  RADIX r;
  DEFAULTS d;
  std::memset(&r, 0, sizeof r);
  std::memset(&d, 0, sizeof d);
  d.house_system = 2;
  dtos(r.date_txt, 3, 2, 1969);
  std::memcpy(r.time_txt, "102000", 7);
  std::memcpy(r.zone_txt, "01e00", 6);
  std::memcpy(r.lon_txt, "018e57", 7);
  std::memcpy(r.lat_txt, "69n39", 6);
  calcmap(&r, &d);
  EXPECT_NEAR(double(r.asc), 300 + 32.0 / 60, 2.0 / 60);
  expect_zodiacal_order(r);
  double cusps[13], ascmc[10];
  swe_houses_armc(r.ramc * 180 / houses_test::kPi, r.geolat * 180 / houses_test::kPi,
                  r.obliq * 180 / houses_test::kPi, 'O', cusps, ascmc);
  for (int k = 1; k <= 12; ++k) EXPECT_LE(arc(r.cusp[k], cusps[k]), kExact) << k;
}

TEST(RisingPoint, VertexIsWesternAtEveryLatitude) {
  std::mt19937_64 gen(23);
  std::uniform_real_distribution<double> armc(0, 360), tropics(-23.4, 23.4), any(-66, 66),
      eps(23.3, 23.6);
  for (int i = 0; i < 20000; ++i) {
    const double ramc_deg = armc(gen), lat_deg = i % 2 ? tropics(gen) : any(gen);
    const double eps_deg = eps(gen);
    // At latitude exactly 0 a ten-millionth of a degree stands in for it.
    const bool equator = i % 97 == 0;
    Frame f(ramc_deg, equator ? 0.0 : lat_deg, eps_deg);
    double cusps[13], ascmc[10];
    swe_houses_armc(ramc_deg, equator ? 1e-7 : lat_deg, eps_deg, 'P', cusps, ascmc);
    ASSERT_LE(arc(f.r.vertex, ascmc[SE_VERTEX]), kExact)
        << "armc " << ramc_deg << " lat " << lat_deg << " eps " << eps_deg;
    // West of the meridian: in the half of the ecliptic before the midheaven.
    EXPECT_GT(std::fmod(f.r.vertex - f.r.mc + 360.0, 360.0), 180.0);
  }
}

// Topocentric cusp of oblique ascension theta under pole p (degrees), in long double: the
// direction of (cos theta cos e - tan p sin e, sin theta).
double exact_pole_cusp(long double theta_deg, long double pole, long double eps_deg) {
  const long double k = 3.14159265358979323846264338327950288L / 180;
  const long double th = theta_deg * k, e = eps_deg * k;
  const long double l = std::atan2(std::sin(th), std::cos(th) * std::cos(e) - std::tan(pole) *
                                                                            std::sin(e)) / k;
  return static_cast<double>(l < 0 ? l + 360 : l);
}

// At ramc = k 30 degrees and within a few degrees of it, every Topocentric cusp agrees with the
// exact value of its pole form, and with the peer's; the peer snaps its cusps to the exact frame
// within about a nanodegree of it, so it is held to 1e-9 plus twice the distance there.
TEST(RisingPoint, TopocentricAtAndNearTheThirtyDegreeFrames) {
  std::mt19937_64 gen(30);
  std::uniform_real_distribution<double> lat(-66, 66), eps(23.3, 23.6);
  const double offsets[] = {0, 1e-13, 1e-11, 1e-9, 1e-7, 1e-5, 3e-4, 1e-3, 0.01, 0.3, 0.6, 2};
  for (int k = 0; k < 12; ++k) {
    for (double offset : offsets) {
      for (int sign : {-1, 1}) {
        for (int n = 0; n < 4; ++n) {
          const double ramc_deg = std::fmod(30.0 * k + sign * offset + 360.0, 360.0);
          const double lat_deg = n == 0 ? 47.0 : lat(gen), eps_deg = n == 0 ? 23.44 : eps(gen);
          Frame f(ramc_deg, lat_deg, eps_deg);
          f.d.house_system = 6;
          f.a.houses();
          SCOPED_TRACE(testing::Message() << "ramc " << ramc_deg << " lat " << lat_deg);
          const long double t = std::tan(static_cast<long double>(deg2rad(lat_deg)));
          const long double p1 = std::atan(t / 3), p2 = std::atan(t * 2 / 3);
          const long double phi = std::atan(t);
          const double exact[] = {exact_pole_cusp(ramc_deg + 30.0L, p1, eps_deg),
                                  exact_pole_cusp(ramc_deg + 60.0L, p2, eps_deg),
                                  exact_pole_cusp(ramc_deg + 90.0L, phi, eps_deg),
                                  exact_pole_cusp(ramc_deg + 120.0L, p2, eps_deg),
                                  exact_pole_cusp(ramc_deg + 150.0L, p1, eps_deg)};
          const int cusp_of[] = {11, 12, 1, 2, 3};
          for (int j = 0; j < 5; ++j)
            EXPECT_LE(arc(f.r.cusp[cusp_of[j]], exact[j]), 1e-10) << "cusp " << cusp_of[j];
          double cusps[13], ascmc[10];
          swe_houses_armc(ramc_deg, lat_deg, eps_deg, 'T', cusps, ascmc);
          for (int c = 1; c <= 12; ++c)
            ASSERT_LE(arc(f.r.cusp[c], cusps[c]), kExact + 2 * offset) << "cusp " << c;
          EXPECT_LE(arc(f.r.cusp[1], f.r.asc), kExact);
        }
      }
    }
  }
}

}  // namespace
