// SPDX-License-Identifier: MIT
// A whole chart with the Swiss Ephemeris source (CastChart: the library's chart of the record,
// then every position, the heliocentric table, the angles and cusps from libswe through the
// module) against a minimal C routine calling libswe for the same quantities (eleven bodies with
// their motions, nine heliocentric, obliquity and nutation, sidereal time, houses), in one
// process, both on the same data files. The ratio of the two medians is printed (target: at most
// 1.2); the theory's own chart is measured beside them.
#include <swephexp.h>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/chart/chart_cast.h"
#include "engine/model/chart_record.h"

namespace {

host::RecordBlock Birth(int minute) {
  host::Person p;
  p.key = "BENCH";
  p.name = "Bench";
  p.date = host::CivilDate{21, 3, 1995};
  p.time = host::ClockTime{14, minute % 60, 0};
  p.zone = -180;
  p.lon = -46 * 60 - 38;
  p.lat = -23 * 60 - 33;
  return host::ToBlock(p);
}

double g_engine_ns = 0, g_peer_ns = 0, g_theory_ns = 0;

void BM_SwissSourceChart(benchmark::State& state) {
  host::Settings s;
  s.ephemeris = host::SkySource::kSwiss;
  const host::RecordBlock block = Birth(30);
  host::CastChart(block, s);  // the module loaded and the files opened
  for (auto _ : state) benchmark::DoNotOptimize(host::CastChart(block, s));
}

// The same quantities straight from libswe.
void SweChart(double jd, double lat, double lon, double out[64]) {
  char err[AS_MAXCH];
  double x[6];
  int k = 0;
  for (int ipl = SE_SUN; ipl <= SE_PLUTO; ++ipl) {
    swe_calc_ut(jd, ipl, SEFLG_SWIEPH | SEFLG_SPEED, x, err);
    out[k++] = x[0];
  }
  swe_calc_ut(jd, SE_TRUE_NODE, SEFLG_SWIEPH | SEFLG_SPEED, x, err);
  out[k++] = x[0];
  for (int ipl : {SE_EARTH, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER, SE_SATURN, SE_URANUS,
                  SE_NEPTUNE, SE_PLUTO}) {
    swe_calc_ut(jd, ipl, SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_HELCTR, x, err);
    out[k++] = x[0];
  }
  swe_calc_ut(jd, SE_ECL_NUT, SEFLG_SWIEPH, x, err);
  out[k++] = x[0];
  out[k++] = swe_sidtime(jd);
  double cusps[13], ascmc[10];
  swe_houses_ex(jd, 0, lat, lon, 'P', cusps, ascmc);
  out[k++] = cusps[1] + ascmc[0];
}

void BM_SwePeerChart(benchmark::State& state) {
  swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe"));
  double out[64];
  const double jd = swe_julday(1995, 3, 21, 17.5, SE_GREG_CAL);
  SweChart(jd, -23.55, -46.633, out);
  for (auto _ : state) {
    SweChart(jd, -23.55, -46.633, out);
    benchmark::DoNotOptimize(out);
  }
}

void BM_TheoryChart(benchmark::State& state) {
  const host::Settings s;
  const host::RecordBlock block = Birth(30);
  for (auto _ : state) benchmark::DoNotOptimize(host::CastChart(block, s));
}

BENCHMARK(BM_SwissSourceChart)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SwePeerChart)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TheoryChart)->Repetitions(5)->ReportAggregatesOnly(true);

// Reads the medians back from the run.
class Medians : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.aggregate_name != "median") continue;
      const double ns = r.GetAdjustedRealTime();
      if (r.benchmark_name().find("SwissSource") != std::string::npos) g_engine_ns = ns;
      if (r.benchmark_name().find("SwePeer") != std::string::npos) g_peer_ns = ns;
      if (r.benchmark_name().find("Theory") != std::string::npos) g_theory_ns = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Medians reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_engine_ns > 0 && g_peer_ns > 0)
    std::printf("a chart by the Swiss Ephemeris source: %.1f us, libswe called directly for the "
                "same quantities: %.1f us; ratio %.2fx (target: at most 1.2x); the theory's "
                "chart: %.1f us\n",
                g_engine_ns / 1000, g_peer_ns / 1000, g_engine_ns / g_peer_ns, g_theory_ns / 1000);
  return 0;
}
