// SPDX-License-Identifier: MIT
// A year of exact transits for one person (the transiting Sun .. Pluto, the major aspects to
// the natal Sun .. node, ascendant and midheaven) by the host's search on the library's
// theory; and, as the peer, the same daily bracketing with bisection on Swiss Ephemeris
// positions (its data files). Prints the time of a year (target: well under a second) and the
// ratio to the peer.
#include <swephexp.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "orbexa.h"
#include "engine/forecast/sky_positions.h"
#include "engine/forecast/transit_search.h"

namespace {

struct Fixture {
  host::TransitQuery query;
  Fixture() {
    RADIX r;
    DEFAULTS d;
    std::memset(&r, 0, sizeof r);
    std::memset(&d, 0, sizeof d);
    d.house_system = 8;
    dtos(r.date_txt, 21, 3, 1995);
    std::strcpy(r.time_txt, "143000");
    std::strcpy(r.zone_txt, "03w00");
    std::strcpy(r.lon_txt, "046w38");
    std::strcpy(r.lat_txt, "23s33");
    calcmap(&r, &d);
    query.from_jd = to_julian(3, 1, 1, 2025);
    query.to_jd = query.from_jd + 365.0;
    for (int k = 1; k <= 10; ++k) query.bodies.push_back(k);
    for (int p : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}) {
      double lon = r.lon[p];
      query.targets.push_back({p, lon});
    }
    const int angles[] = {0, 180, 120, 90, 60};
    for (int i = 0; i < 5; ++i) query.angles.push_back({i, angles[i]});
  }
};

double Signed(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

void BM_TransitYear(benchmark::State& state) {
  Fixture f;
  host::SkySettings s;
  s.solar_terms = true;
  size_t events = 0;
  for (auto _ : state) {
    host::Sky sky(s);
    events = host::FindTransits(sky, f.query).size();
    benchmark::DoNotOptimize(events);
  }
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_TransitYear)->Unit(benchmark::kMillisecond);

double SweLon(int body, double jd) {
  static const int32 kMap[] = {0, SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER,
                               SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO};
  double xx[6];
  char err[256];
  swe_calc_ut(jd + 2415020.0, kMap[body], SEFLG_SWIEPH | SEFLG_NOGDEFL, xx, err);
  return xx[0];
}

// The peer: daily samples of each body shared by every aim, bisection to a tenth of a second.
void BM_TransitYearSwissEphemeris(benchmark::State& state) {
  Fixture f;
  const host::TransitQuery& q = f.query;
  size_t events = 0;
  for (auto _ : state) {
    events = 0;
    const int steps = static_cast<int>(std::ceil(q.to_jd - q.from_jd));
    for (int body : q.bodies) {
      std::vector<double> lon(steps + 1);
      for (int i = 0; i <= steps; ++i) lon[i] = SweLon(body, q.from_jd + i);
      for (const auto& t : q.targets)
        for (const auto& a : q.angles)
          for (int side = 0; side < ((a.angle == 0 || a.angle == 180) ? 1 : 2); ++side) {
            double aim = t.lon + (side ? -a.angle : a.angle);
            for (int i = 1; i <= steps; ++i) {
              double g0 = Signed(lon[i - 1], aim), g1 = Signed(lon[i], aim);
              if ((g0 < 0) == (g1 < 0) || std::fabs(g1 - g0) >= 90) continue;
              double lo = q.from_jd + i - 1, hi = q.from_jd + i;
              while (hi - lo > 1e-6) {
                double mid = 0.5 * (lo + hi);
                if ((Signed(SweLon(body, mid), aim) < 0) == (g0 < 0)) lo = mid;
                else hi = mid;
              }
              ++events;
            }
          }
    }
    benchmark::DoNotOptimize(events);
  }
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_TransitYearSwissEphemeris)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;  // milliseconds
};

}  // namespace

int main(int argc, char** argv) {
  static char path[] = "/usr/share/libswe/ephe";
  swe_set_ephe_path(path);
  benchmark::Initialize(&argc, argv);
  RatioReporter r;
  benchmark::RunSpecifiedBenchmarks(&r);
  auto has = [&](const char* n) { return r.times.count(n) != 0; };
  if (has("BM_TransitYear"))
    std::printf("a year of transits for one person takes %.1f ms (target: well under 1000 ms)\n",
                r.times["BM_TransitYear"]);
  if (has("BM_TransitYear") && has("BM_TransitYearSwissEphemeris") && r.times["BM_TransitYear"] > 0)
    std::printf("the same search on Swiss Ephemeris takes %.2fx our time\n",
                r.times["BM_TransitYearSwissEphemeris"] / r.times["BM_TransitYear"]);
  swe_close();
  return 0;
}
