// SPDX-License-Identifier: MIT
// `orbexa chart` as a whole process (start-up, parsing, the chart, the listing) against a
// minimal C program that prints the same listing with Swiss Ephemeris (swe_chart.c). The two
// are run alternately, pair after pair, so that both see the same load; the medians of their
// wall times and of the per-pair ratios are printed at the end (target: at most 1.5). A second
// series names the zone, which loads the time-zone module and reads that zone's file of the tz
// database; the difference of the two is printed (target: at most 0.3 ms). A third series
// casts the chart with the Swiss Ephemeris source (its module loaded, the same libswe as the
// peer's; target: at most 1.2).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The birth as the peer takes it (decimal offset and coordinates), and the orbexa flags of the
// same birth with the zone named instead (the time-zone module and the tz database read).
const std::vector<std::string> kBirth = {"--date", "1995-03-21", "--time", "14:30", "--zone",
                                         "-3", "--lon", "-46.633", "--lat", "-23.55"};
const std::vector<std::string> kBirthZoneNamed = {"--date", "1995-03-21", "--time", "14:30",
                                                  "--zone", "America/Sao_Paulo", "--lon",
                                                  "-46.633", "--lat", "-23.55"};

// Runs `argv` with standard output to /dev/null; its wall time in milliseconds.
double RunMs(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not run\n", args[0]);
    std::exit(1);
  }
  auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&files);
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The wall times of one series of pairs.
struct Series {
  explicit Series(const char* w) : what(w) {}
  const char* what;
  std::vector<double> orbexa_ms, peer_ms, ratios;
};
Series offset_series("orbexa chart as a process");
Series zone_series("the same with the zone named (its file of the tz database read)");
Series swiss_series("orbexa chart --ephemeris swiss as a process");

void RunPairs(benchmark::State& state, const std::vector<std::string>& birth, Series* s) {
  std::vector<std::string> orbexa = {ORBEXA_PROGRAM, "chart"}, peer = {SWE_CHART_PROGRAM};
  orbexa.insert(orbexa.end(), birth.begin(), birth.end());
  peer.insert(peer.end(), kBirth.begin(), kBirth.end());
  RunMs(orbexa);  // both once, so that their files are in the page cache
  RunMs(peer);
  for (auto _ : state) {
    // Alternate which goes first, so that neither always runs on a warmer machine.
    bool orbexa_first = state.iterations() % 2 == 0;
    double a = orbexa_first ? RunMs(orbexa) : 0;
    double p = RunMs(peer);
    if (!orbexa_first) a = RunMs(orbexa);
    s->orbexa_ms.push_back(a);
    s->peer_ms.push_back(p);
    s->ratios.push_back(a / p);
    state.SetIterationTime((a + p) / 1000.0);
  }
  state.counters["orbexa_ms"] = Median(s->orbexa_ms);
  state.counters["swe_ms"] = Median(s->peer_ms);
  state.counters["ratio"] = Median(s->ratios);
}

void BM_ChartProcessAgainstSweProgram(benchmark::State& state) {
  RunPairs(state, kBirth, &offset_series);
}
BENCHMARK(BM_ChartProcessAgainstSweProgram)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// What a zone name costs over an offset (the module and the one zone's file): target at most
// 0.3 ms, the difference of the two series' medians.
void BM_ChartWithZoneNameAgainstSweProgram(benchmark::State& state) {
  RunPairs(state, kBirthZoneNamed, &zone_series);
}
BENCHMARK(BM_ChartWithZoneNameAgainstSweProgram)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_SwissChartProcessAgainstSweProgram(benchmark::State& state) {
  std::vector<std::string> birth = kBirth;
  birth.push_back("--ephemeris");
  birth.push_back("swiss");
  RunPairs(state, birth, &swiss_series);
}
BENCHMARK(BM_SwissChartProcessAgainstSweProgram)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

void PrintSeries(const Series& s, const char* target) {
  if (s.ratios.empty()) return;
  std::printf("%s: %.2f ms, the Swiss Ephemeris C program %.2f ms; median ratio %.2fx%s\n",
              s.what, Median(s.orbexa_ms), Median(s.peer_ms), Median(s.ratios), target);
}

}  // namespace

int main(int argc, char** argv) {
  // The program's table and profile file in a scratch folder of their own, not the user's.
  char dir[] = "/tmp/orbexa-chart-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  setenv("XDG_DATA_HOME", dir, 1);
  setenv("WININI", (std::string(dir) + "/win.ini").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintSeries(offset_series, " (target: at most 1.5x)");
  PrintSeries(zone_series, "");
  if (!zone_series.ratios.empty() && !offset_series.ratios.empty())
    std::printf("a zone named costs %.2f ms more than an offset (target: at most 0.3 ms)\n",
                Median(zone_series.orbexa_ms) - Median(offset_series.orbexa_ms));
  PrintSeries(swiss_series, " (target: at most 1.2x)");
  rmdir(dir);
  return 0;
}
