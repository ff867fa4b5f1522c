// SPDX-License-Identifier: MIT
// The atlas (opening, a name, a point) and the time zones (a local time to its universal time),
// with the C library's mktime on the same tz database as the peer of the latter; the ratios and
// the per-lookup times against their targets are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "engine/atlas/atlas.h"
#include "engine/zones/time_zone.h"

namespace {

const host::Atlas& TheAtlas() {
  static host::Atlas atlas(ORBEXA_ATLAS_PATH);
  return atlas;
}

const std::vector<std::string> kQueries = {"Lisbon", "Springfield, US", "Sao Paulo", "London, CA",
                                           "tromso", "Kathmandu", "Saint Etienne", "Ber"};

void BM_AtlasOpen(benchmark::State& state) {
  for (auto _ : state) {
    host::Atlas atlas(ORBEXA_ATLAS_PATH);
    benchmark::DoNotOptimize(atlas.size());
  }
}
BENCHMARK(BM_AtlasOpen)->Unit(benchmark::kMicrosecond);

void BM_FindPlace(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    host::PlaceMatches m = TheAtlas().Find("name", kQueries[i++ % kQueries.size()], 10);
    benchmark::DoNotOptimize(m.places.data());
  }
}
BENCHMARK(BM_FindPlace)->Unit(benchmark::kMicrosecond);

void BM_NearestPlace(benchmark::State& state) {
  const double points[][2] = {{38.7, -9.1}, {0, -30}, {-33.9, 151.2}, {69.6, 19.0}};
  size_t i = 0;
  for (auto _ : state) {
    const double* p = points[i++ % 4];
    benchmark::DoNotOptimize(TheAtlas().Nearest(p[0], p[1]).distance_km);
  }
}
BENCHMARK(BM_NearestPlace)->Unit(benchmark::kMicrosecond);

// Local times of Chicago spread over 1950-2030.
struct Local {
  host::CivilDate date;
  host::ClockTime time;
};
std::vector<Local> Times() {
  std::vector<Local> v;
  for (int k = 0; k < 1000; ++k)
    v.push_back({{1 + k % 28, 1 + k % 12, 1950 + k % 80}, {k % 24, (k * 7) % 60, 0}});
  return v;
}

void BM_ResolveLocalTime(benchmark::State& state) {
  host::TimeZone zone = host::TimeZone::Find("zone", "America/Chicago");
  const std::vector<Local> times = Times();
  size_t i = 0;
  for (auto _ : state) {
    const Local& t = times[i++ % times.size()];
    benchmark::DoNotOptimize(zone.Resolve(t.date, t.time).first.utc_seconds);
  }
}
BENCHMARK(BM_ResolveLocalTime);

void BM_MktimeSameZone(benchmark::State& state) {
  setenv("TZ", "America/Chicago", 1);
  tzset();
  const std::vector<Local> times = Times();
  size_t i = 0;
  for (auto _ : state) {
    const Local& t = times[i++ % times.size()];
    std::tm tm{};
    tm.tm_year = t.date.year - 1900;
    tm.tm_mon = t.date.month - 1;
    tm.tm_mday = t.date.day;
    tm.tm_hour = t.time.hours;
    tm.tm_min = t.time.minutes;
    tm.tm_isdst = -1;
    benchmark::DoNotOptimize(mktime(&tm));
  }
}
BENCHMARK(BM_MktimeSameZone);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;  // in each benchmark's own unit
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter r;
  benchmark::RunSpecifiedBenchmarks(&r);
  auto has = [&](const char* n) { return r.times.count(n) != 0; };
  if (has("BM_FindPlace"))
    std::printf("a name lookup takes %.1f us (target: well under 1000 us)\n",
                r.times["BM_FindPlace"]);
  if (has("BM_AtlasOpen"))
    std::printf("opening the atlas takes %.1f us (target: a few ms)\n", r.times["BM_AtlasOpen"]);
  if (has("BM_ResolveLocalTime") && has("BM_MktimeSameZone") && r.times["BM_MktimeSameZone"] > 0)
    std::printf("resolving a local time takes %.2fx the time of mktime on the same database\n",
                r.times["BM_ResolveLocalTime"] / r.times["BM_MktimeSameZone"]);
  return 0;
}
