// SPDX-License-Identifier: MIT
// The positions of one chart: Sun to Pluto with daily motions and retrograde flags, the Moon
// three times as the whole-chart routine computes it (half a day either side and at the
// instant), and the node. Against Swiss Ephemeris swe_calc_ut with speeds for the same bodies,
// once with its data files and once with its built-in analytic theory, on the same random
// instants from 1800 to 2040. The ratios are printed after the run.
#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ephemeris_internal.h"
#include "moon_literal.h"
#include "orbexa.h"

namespace {

constexpr double kJulianDayOfDayZero = 2415020.0;

const std::vector<double>& instants() {
  static const std::vector<double> days = [] {
    std::mt19937_64 rng(1800);
    std::uniform_real_distribution<double> day(-36524.0, 51500.0);
    std::vector<double> v(4096);
    for (double& d : v) d = day(rng);
    return v;
  }();
  return days;
}

void OurChart(benchmark::State& state) {
  const std::vector<double>& days = instants();
  RADIX r;
  std::memset(&r, 0, sizeof r);
  DEFAULTS d{};
  PlanPos planets(&r, 0.0, 255);
  MoonPos moon(&r, &d);
  std::size_t i = 0;
  for (auto _ : state) {
    const double jd = days[i++ & 4095];
    r.jd = jd;
    planets.jdEE_t();
    planets.planets_position();
    r.jd = jd + 0.5;
    moon.calc_moon();
    r.jd = jd - 0.5;
    moon.calc_moon();
    r.jd = jd;
    moon.calc_moon();
    benchmark::DoNotOptimize(r.lon[11]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(OurChart);

// The same chart with the Moon's series evaluated one sine per term.
void OurChartLiteralMoon(benchmark::State& state) {
  const std::vector<double>& days = instants();
  RADIX r;
  std::memset(&r, 0, sizeof r);
  PlanPos planets(&r, 0.0, 255);
  std::size_t i = 0;
  for (auto _ : state) {
    const double jd = days[i++ & 4095];
    r.jd = jd;
    planets.jdEE_t();
    planets.planets_position();
    for (double when : {jd + 0.5, jd - 0.5, jd}) {
      const moon_literal::Result m = moon_literal::evaluate(when);
      r.lon[2] = m.lon;
      r.lon[11] = m.true_node;
    }
    benchmark::DoNotOptimize(r.lon[11]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(OurChartLiteralMoon);

void OurPlanetsOnly(benchmark::State& state) {
  const std::vector<double>& days = instants();
  RADIX r;
  std::memset(&r, 0, sizeof r);
  PlanPos planets(&r, 0.0, 255);
  std::size_t i = 0;
  for (auto _ : state) {
    r.jd = days[i++ & 4095];
    planets.jdEE_t();
    planets.planets_position();
    benchmark::DoNotOptimize(r.lon[10]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(OurPlanetsOnly);

void OurMoonOnce(benchmark::State& state) {
  const std::vector<double>& days = instants();
  RADIX r;
  std::memset(&r, 0, sizeof r);
  DEFAULTS d{};
  MoonPos moon(&r, &d);
  std::size_t i = 0;
  for (auto _ : state) {
    r.jd = days[i++ & 4095];
    moon.calc_moon();
    benchmark::DoNotOptimize(r.lon[11]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(OurMoonOnce);

void SwissChart(benchmark::State& state, int32 ephemeris) {
  static char path[] = "/usr/share/libswe/ephe";
  swe_set_ephe_path(path);
  const std::vector<double>& days = instants();
  const int32 bodies[] = {SE_SUN,    SE_MOON,   SE_MERCURY, SE_VENUS,   SE_MARS,     SE_JUPITER,
                          SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO,   SE_TRUE_NODE};
  double xx[6];
  char err[AS_MAXCH];
  std::size_t i = 0;
  for (auto _ : state) {
    const double jd = days[i++ & 4095] + kJulianDayOfDayZero;
    for (int32 body : bodies) {
      swe_calc_ut(jd, body, ephemeris | SEFLG_SPEED, xx, err);
      benchmark::DoNotOptimize(xx[3]);
    }
  }
  swe_close();
}
BENCHMARK_CAPTURE(SwissChart, DataFiles, SEFLG_SWIEPH);
BENCHMARK_CAPTURE(SwissChart, BuiltInTheory, SEFLG_MOSEPH);

// Keeps the time per iteration of every run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        ns[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& ns = reporter.ns;
  auto ratio = [&](const char* peer, const char* ours) {
    const auto p = ns.find(peer), o = ns.find(ours);
    if (p != ns.end() && o != ns.end() && o->second > 0)
      std::printf("%-28s / %-20s = %6.1fx\n", peer, ours, p->second / o->second);
  };
  std::printf("\nChart positions, Swiss Ephemeris time over ours:\n");
  ratio("SwissChart/DataFiles", "OurChart");
  ratio("SwissChart/BuiltInTheory", "OurChart");
  ratio("SwissChart/DataFiles", "OurChartLiteralMoon");
  ratio("SwissChart/BuiltInTheory", "OurChartLiteralMoon");
  benchmark::Shutdown();
  return 0;
}
