// SPDX-License-Identifier: MIT
// solar_terms_report: the geocentric longitudes of the Sun, the Moon and the planets from the
// theory with and without its optional solar terms (nutation and the Sun's perturbations),
// each against Swiss Ephemeris (apparent positions, without light deflection), 1800 to 2040.
// Prints the largest and the root-mean-square error per body and era as Markdown tables: the
// figures of the solar-terms section of docs/accuracy.md, from which the host's default is
// chosen.
//
//   solar_terms_report [--step DAYS] [--ephe DIR]
#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "orbexa.h"
#include "engine/forecast/sky_positions.h"

namespace {

constexpr double kJulianDayOfDayZero = 2415020.0;

struct Body {
  const char* name;
  int slot;
  int32 swe;
};
const Body kBodies[] = {
    {"Sun", 1, SE_SUN},         {"Moon", 2, SE_MOON},       {"Mercury", 3, SE_MERCURY},
    {"Venus", 4, SE_VENUS},     {"Mars", 5, SE_MARS},       {"Jupiter", 6, SE_JUPITER},
    {"Saturn", 7, SE_SATURN},   {"Uranus", 8, SE_URANUS},   {"Neptune", 9, SE_NEPTUNE},
    {"Pluto", 10, SE_PLUTO},
};
constexpr int kBodyCount = sizeof kBodies / sizeof kBodies[0];

struct Era {
  int from, to;
};
const Era kEras[] = {{1800, 1900}, {1900, 2000}, {2000, 2040}, {1800, 2040}};
constexpr int kEraCount = sizeof kEras / sizeof kEras[0];

double Difference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

struct Tally {
  double max = 0, sum2 = 0;
  long n = 0;
  void Add(double arcmin) {
    max = std::fmax(max, std::fabs(arcmin));
    sum2 += arcmin * arcmin;
    ++n;
  }
  double Rms() const { return n ? std::sqrt(sum2 / n) : 0; }
};

}  // namespace

int main(int argc, char** argv) {
  double step = 2.3;
  std::string ephe = "/usr/share/libswe/ephe";
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--step") step = std::atof(argv[i + 1]);
    else if (a == "--ephe") ephe = argv[i + 1];
  }
  if (!(step > 0.01)) {
    std::fprintf(stderr, "solar_terms_report: --step must be more than 0.01 days\n");
    return 2;
  }
  swe_set_ephe_path(ephe.data());
  host::SkySettings plain, terms;
  terms.solar_terms = true;
  host::Sky without(plain), with(terms);
  // [era][body][0 without, 1 with]
  static Tally tally[kEraCount][kBodyCount][2];
  const double first = to_julian(0, 1, 1, 1800), last = to_julian(0, 1, 1, 2040);
  long instants = 0;
  for (double jd = first; jd < last; jd += step, ++instants) {
    double lon0[host::kLastSkyBody + 1], lon1[host::kLastSkyBody + 1];
    without.AllLongitudes(jd, lon0);
    with.AllLongitudes(jd, lon1);
    double hours = 0;
    int16_t d = 0, m = 0, y = 0;
    from_julian(jd, &hours, &d, &m, &y);
    for (int b = 0; b < kBodyCount; ++b) {
      double xx[6];
      char err[256];
      if (swe_calc_ut(jd + kJulianDayOfDayZero, kBodies[b].swe, SEFLG_SWIEPH | SEFLG_NOGDEFL, xx,
                      err) < 0) {
        std::fprintf(stderr, "solar_terms_report: %s\n", err);
        return 1;
      }
      double e0 = Difference(lon0[kBodies[b].slot], xx[0]) * 60.0;
      double e1 = Difference(lon1[kBodies[b].slot], xx[0]) * 60.0;
      for (int e = 0; e < kEraCount; ++e) {
        if (y < kEras[e].from || y >= kEras[e].to) continue;
        tally[e][b][0].Add(e0);
        tally[e][b][1].Add(e1);
      }
    }
  }
  swe_close();
  std::printf("Instants: %ld, every %.2f days, 1800-01-01 to 2040-01-01 (UT).\n\n", instants, step);
  for (int what = 0; what < 2; ++what) {
    std::printf("%s error in longitude (arcminutes), without / with the solar terms\n\n",
                what == 0 ? "Largest" : "Root-mean-square");
    std::printf("| body |");
    for (const Era& e : kEras) std::printf(" %d-%d |", e.from, e.to);
    std::printf("\n|---|");
    for (int e = 0; e < kEraCount; ++e) std::printf("---:|");
    std::printf("\n");
    for (int b = 0; b < kBodyCount; ++b) {
      std::printf("| %s |", kBodies[b].name);
      for (int e = 0; e < kEraCount; ++e) {
        const Tally& t0 = tally[e][b][0];
        const Tally& t1 = tally[e][b][1];
        double v0 = what == 0 ? t0.max : t0.Rms(), v1 = what == 0 ? t1.max : t1.Rms();
        std::printf(" %.2f / %.2f |", v0, v1);
      }
      std::printf("\n");
    }
    std::printf("\n");
  }
  return 0;
}
