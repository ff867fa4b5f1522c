// SPDX-License-Identifier: MIT
// Benchmarks of the screen saver.
//
// Compose/<set>: one frame of a set drawn on a 640 x 480 off-screen window (target: 1 ms or
// less), against the peer Canvas/fill+copy, a plain fill of the 640 x 420 canvas and its copy
// to the screen surface, the least that any frame of the sets must do; the ratio is printed.
//
// CpuShare/<speed>: the running saver (planets) in an Xvfb for three seconds; the processor
// time of the saver's process as a share of one core (target at Fast: 10 % or less), with the
// X server's share beside it. HostedCpuShare/<objects>: the same for the hack in a 1920 x 1080
// root window at Fast (target for the planets: 4 % or less).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "my_window.h"
#include "casement/display.h"
#include "casement/test_hooks.h"
#include "quorin_module.h"
#include "x11_harness.h"

namespace {

std::string g_ini;

void WriteIni(const std::string& text) { std::ofstream(g_ini, std::ios::binary) << text; }

void Compose(benchmark::State& state, const char* set) {
  casement::testing::SetScreen(640, 480);
  WriteIni(std::string("[QUORINScreenSaver]\nObjects=") + set + "\n");
  quorin::TMyScrnSavWindow w(nullptr, "QUORIN Screen Saver", &quorin::Module());
  casement::testing::CreateOffscreen(w, 640, 480);
  for (auto _ : state) {
    w.Animate();
    benchmark::DoNotOptimize(w.ClientSurface()->pixels.data());
  }
}
BENCHMARK_CAPTURE(Compose, signs, "0")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Compose, planets, "1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Compose, aspects, "2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Compose, credit_only, "3")->Unit(benchmark::kMicrosecond);

void CanvasPeer(benchmark::State& state) {
  std::vector<uint32_t> canvas(640 * 420), screen(640 * 480);
  for (auto _ : state) {
    std::fill(canvas.begin(), canvas.end(), 0u);
    for (int y = 0; y < 420; ++y) std::memcpy(&screen[static_cast<size_t>(y) * 640], &canvas[static_cast<size_t>(y) * 640], 640 * 4);
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(CanvasPeer)->Name("Canvas/fill+copy")->Unit(benchmark::kMicrosecond);

// User plus system time of a process, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::string f;
  for (size_t i = close + 2; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') { fields.push_back(f); f.clear(); } else f += text[i];
  }
  // After the name: state is field 3, utime 14 and stime 15 (1-based in the whole line).
  if (fields.size() < 13) return 0;
  return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs quorin with `args` in an Xvfb of w x h for three seconds (after one of start-up) and
// sets the counters: the saver's and the X server's processor time as shares of one core.
void MeasureShare(benchmark::State& state, int w, int h, const std::vector<std::string>& args) {
  x11_test::Xvfb x(w, h);
  if (!x.Ok()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  std::vector<std::string> argv = {std::string(ORBEXA_BINARY_DIR) + "/bin/quorin"};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t saver = x11_test::Spawn(argv, {x.Env(), "WININI=" + g_ini});
  const pid_t server = x.Pid();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the start-up
  const double s0 = CpuSeconds(saver), x0 = server > 0 ? CpuSeconds(server) : 0;
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const double s1 = CpuSeconds(saver), x1 = server > 0 ? CpuSeconds(server) : 0;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  x11_test::Kill(saver);  // SIGTERM: both modes end at once
  state.counters["saver_cpu_pct"] = 100.0 * (s1 - s0) / wall;
  state.counters["xserver_cpu_pct"] = 100.0 * (x1 - x0) / wall;
  state.counters["ratio_to_xserver"] = (x1 - x0) > 0 ? (s1 - s0) / (x1 - x0) : 0;
}

// The stand-alone saver (planets) on 640 x 480 at each speed.
void CpuShare(benchmark::State& state) {
  const int speed = static_cast<int>(state.range(0));
  for (auto _ : state) {
    WriteIni("[QUORINScreenSaver]\nObjects=1\nSpeed=" + std::to_string(speed) + "\n");
    MeasureShare(state, 640, 480, {});
  }
}
BENCHMARK(CpuShare)->Arg(0)->Arg(1)->Arg(2)->ArgName("speed")->Iterations(1)->Unit(benchmark::kSecond);

// The hack of the system's screen saver at Fast on a 1920 x 1080 root window, the canvas
// enlarged 2.57 times (target for the planets, the default set: 4 % of a core or less).
void HostedCpuShare(benchmark::State& state) {
  const std::string objects = std::to_string(state.range(0));
  for (auto _ : state) MeasureShare(state, 1920, 1080, {"-root", "-objects", objects, "-speed", "2"});
}
BENCHMARK(HostedCpuShare)->Arg(1)->Arg(0)->Arg(2)->ArgName("objects")->Iterations(1)->Unit(benchmark::kSecond);

// Keeps the times of the compose runs to print the ratios to the peer at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    benchmark::ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    benchmark::ConsoleReporter::Finalize();
    auto peer = times_.find("Canvas/fill+copy");
    if (peer == times_.end() || peer->second <= 0) return;
    for (const auto& [name, t] : times_)
      if (name.rfind("Compose/", 0) == 0)
        std::printf("ratio %-22s / Canvas/fill+copy = %.2f\n", name.c_str(), t / peer->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/quorin-bench-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd >= 0) close(fd);
  g_ini = tmpl;
  setenv("WININI", g_ini.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::remove(g_ini.c_str());
  return 0;
}
