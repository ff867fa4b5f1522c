// SPDX-License-Identifier: MIT
// The theory's angles and cusps end to end against Swiss Ephemeris at the same instant and
// place: the library takes the mean sidereal time and the mean obliquity where libswe takes the
// true ones (with the nutation), so the difference is the frame's as well as the formulas'.
// Prints the largest difference per house system and band of latitude, in minutes of arc, for
// docs/accuracy.md (run by hand: build/bin/frame_report).
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/chart/chart_cast.h"
#include "engine/model/chart_record.h"

namespace {

double Gap(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::fabs(d);
}

constexpr char kLetters[] = {'X', 'R', 'O', 'E', 'M', 'K', 'T', 'C', 'P'};
constexpr double kBands[] = {0, 20, 40, 50, 60, 66.5, 70};
constexpr int kBandCount = 6;

}  // namespace

int main() {
  swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe"));
  std::mt19937_64 rng(23);
  std::uniform_int_distribution<int> year(1800, 2039), month(1, 12), day(1, 28), minute(0, 1439);
  std::uniform_real_distribution<double> lat(-70, 70), lon(-180, 180);
  double worst[11][kBandCount] = {};  // [system, 9 ascendant, 10 midheaven][band], degrees
  // Beyond the polar circles, near the moment the ecliptic lies in the horizon, the two frames
  // may take opposite points for the ascendant (and the systems built on it): counted apart.
  int opposite = 0, polar = 0;
  const int kCharts = 20000;
  for (int i = 0; i < kCharts; ++i) {
    host::Person p;
    p.key = "F";
    p.name = "F";
    p.date = host::CivilDate{day(rng), month(rng), year(rng)};
    const int m = minute(rng);
    p.time = host::ClockTime{m / 60, m % 60, 0};
    p.lat = static_cast<int>(std::lround(lat(rng) * 60));
    p.lon = static_cast<int>(std::lround(lon(rng) * 60));
    const double lat_deg = p.lat / 60.0, lon_deg = p.lon / 60.0;
    int band = 0;
    while (band + 1 < kBandCount && std::fabs(lat_deg) >= kBands[band + 1]) ++band;
    for (signed char code = 0; code <= 8; ++code) {
      host::Settings s;
      s.house_system = code;
      const host::Chart c = host::CastChart(host::ToBlock(p), s);
      const double jd = c.radix.jd + 2415020.0;
      double cusps[13], ascmc[10];
      if (swe_houses_ex(jd, 0, lat_deg, lon_deg, kLetters[code], cusps, ascmc) != OK) continue;
      if (c.houses_fell_back) continue;
      const double asc = c.radix.asc, mc = c.radix.mc;
      if (code == 0 && std::fabs(lat_deg) >= 66.5) ++polar;
      if (Gap(asc, ascmc[SE_ASC]) > 90) {
        if (code == 0) ++opposite;
        continue;
      }
      for (int k = 1; k <= 12; ++k) {
        const double cusp = c.radix.cusp[k];
        worst[code][band] = std::max(worst[code][band], Gap(cusp, cusps[k]));
      }
      worst[9][band] = std::max(worst[9][band], Gap(asc, ascmc[SE_ASC]));
      // (Beyond the polar circles libswe gives Regiomontanus, Campanus and Topocentric the
      // lower meridian as their midheaven; the record's midheaven is the upper one.)
      if (code == 0) worst[10][band] = std::max(worst[10][band], Gap(mc, ascmc[SE_MC]));
    }
  }
  static const char* const kNames[] = {"Meridian", "Regiomontanus", "Porphyry", "Equal", "Morinus",
                                       "Koch", "Topocentric", "Campanus", "Placidus",
                                       "ascendant", "midheaven"};
  std::printf("%d charts, 1800-2039, latitudes to 70; largest difference in minutes of arc\n\n",
              kCharts);
  std::printf("| | below 20 | 20 to 40 | 40 to 50 | 50 to 60 | 60 to 66.5 | 66.5 to 70 |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
  for (int k : {9, 10, 8, 5, 1, 7, 6, 4, 0, 2, 3}) {
    std::printf("| %s |", kNames[k]);
    for (int b = 0; b < kBandCount; ++b) std::printf(" %.2f |", worst[k][b] * 60);
    std::printf("\n");
  }
  std::printf("\nBeyond 66.5 degrees: %d of %d charts with the ascendant on opposite points "
              "(left out above)\n", opposite, polar);
  return 0;
}
