// SPDX-License-Identifier: MIT
// Angles::angles plus Angles::houses for each house system, against swe_houses_armc of Swiss
// Ephemeris for the same system and the same frames (sidereal time, obliquity, latitude), in
// one run; the ratio ours / peer is printed at the end.
#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "orbexa.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr const char* kName[] = {"Meridian", "Regiomontanus", "Porphyry", "Equal", "Morinus",
                                 "Koch", "Topocentric", "Campanus", "Placidus"};
constexpr char kLetter[] = {'X', 'R', 'O', 'E', 'M', 'K', 'T', 'C', 'P'};
constexpr int kCharts = 256;

struct Frame {
  RADIX radix;
  double armc, eps, lat;  // degrees, for the peer
};

// Charts between 1900 and 2100 at latitudes within 60 degrees; the peer gets the frames our
// angles produce.
std::vector<Frame>& frames() {
  static std::vector<Frame> all = [] {
    std::vector<Frame> v(kCharts);
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> jd(0, 73050), ut(0, 24), lon(-180, 180), lat(-60, 60);
    for (Frame& f : v) {
      std::memset(&f.radix, 0, sizeof f.radix);
      f.radix.jd = jd(gen);
      f.radix.ut = ut(gen);
      f.radix.geolon = lon(gen);
      f.radix.geolat = lat(gen) * kPi / 180;
      DEFAULTS d{};
      Angles(&f.radix, &d).angles();
      f.armc = f.radix.ramc * 180 / kPi;
      f.eps = f.radix.obliq * 180 / kPi;
      f.lat = f.radix.geolat * 180 / kPi;
    }
    return v;
  }();
  return all;
}

void BM_Orbexa(benchmark::State& state) {
  const int system = static_cast<int>(state.range(0));
  std::vector<Frame>& v = frames();
  DEFAULTS d{};
  d.house_system = static_cast<signed char>(system);
  size_t i = 0;
  for (auto _ : state) {
    RADIX& r = v[i++ % kCharts].radix;
    Angles a(&r, &d);
    a.angles();
    a.houses();
    benchmark::DoNotOptimize(r.cusp[12]);
  }
  state.SetLabel(kName[system]);
}

void BM_SwissEphemeris(benchmark::State& state) {
  const int system = static_cast<int>(state.range(0));
  const std::vector<Frame>& v = frames();
  double cusps[13], ascmc[10];
  size_t i = 0;
  for (auto _ : state) {
    const Frame& f = v[i++ % kCharts];
    swe_houses_armc(f.armc, f.lat, f.eps, kLetter[system], cusps, ascmc);
    benchmark::DoNotOptimize(cusps[12]);
  }
  state.SetLabel(kName[system]);
}

BENCHMARK(BM_Orbexa)->DenseRange(0, 8);
BENCHMARK(BM_SwissEphemeris)->DenseRange(0, 8);

// Collects the time per iteration of every run for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-14s %12s %12s %8s\n", "system", "ours (ns)", "peer (ns)", "ratio");
  for (int s = 0; s <= 8; ++s) {
    const auto ours = reporter.times.find("BM_Orbexa/" + std::to_string(s));
    const auto peer = reporter.times.find("BM_SwissEphemeris/" + std::to_string(s));
    if (ours == reporter.times.end() || peer == reporter.times.end()) continue;
    std::printf("%-14s %12.1f %12.1f %8.2f\n", kName[s], ours->second, peer->second,
                ours->second / peer->second);
  }
  benchmark::Shutdown();
  return 0;
}
