// SPDX-License-Identifier: MIT
// orbexa serve over loopback HTTP on a table of many clients: a client's chart page (alone, and
// with the wheel, style sheet and script a browser fetches with it), the first page of the
// client list and a search as you type (the list held in memory), the first page just after
// another program changed the table, and a keystroke in the client form's place field. The peer is the command line casting the same chart
// and writing the same wheel (`orbexa chart KEY --svg FILE`), run in the same process; the
// ratio peer / ours is printed. The target: a chart page served in under 20 ms. Also a solar
// return's page and a year's exact transits, each against the command making the same.
//
// The number of clients is ORBEXA_WEB_BENCH_CLIENTS (default 100,000, a large practice; the
// table is filled by the command line's import).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "practice_world.h"
#include "run_program.h"
#include "serve_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using benchweb::TheWorld;
using benchweb::World;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Times `paths` fetched in a row on one kept-alive connection, per iteration.
void Fetch(benchmark::State& state, const std::vector<std::string>& paths) {
  World& w = TheWorld();
  httplib::Client c("127.0.0.1", w.server->port());
  c.set_keep_alive(true);
  c.set_tcp_nodelay(true);
  c.set_read_timeout(30);
  const httplib::Headers session = {{"Cookie", w.cookie}};
  std::vector<double> ms;
  size_t bytes = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (const std::string& p : paths) {
      auto r = c.Get(p, session);
      if (!r || r->status != 200) {
        state.SkipWithError(("GET " + p + " failed").c_str());
        return;
      }
      bytes += r->body.size();
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  state.counters["median_ms"] = Median(ms);
  state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
  state.counters["clients"] = w.clients;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The peer: the command line casting ANA's chart and writing its wheel, as a whole process.
void BM_CommandLineChartWithWheel(benchmark::State& state) {
  World& w = TheWorld();
  std::vector<double> ms;
  for (auto _ : state) {
    auto start = Clock::now();
    hosttest::Result r = w.box.Run({"chart", "ANA", "--svg", "wheel.svg"});
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (r.status != 0) {
      state.SkipWithError("orbexa chart failed");
      return;
    }
  }
  w.peer_ms = Median(ms);
  state.counters["median_ms"] = w.peer_ms;
}
BENCHMARK(BM_CommandLineChartWithWheel)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ChartPage(benchmark::State& state) {
  Fetch(state, {"/client?key=ANA"});
  const double ours = state.counters["median_ms"];
  const double peer = TheWorld().peer_ms;
  state.counters["ratio_peer_over_ours"] = peer > 0 ? peer / ours : 0;
  std::printf("chart page of ANA among %d clients: median %.2f ms (target under 20 ms); the command "
              "line's chart with wheel %.2f ms; ratio %.1f\n",
              TheWorld().clients, ours, peer, peer > 0 ? peer / ours : 0);
}
BENCHMARK(BM_ChartPage)->Unit(benchmark::kMillisecond)->Iterations(200);

// What a browser fetches for the page: the page, its wheel, the style sheet and the script.
void BM_ChartPageAsABrowserLoadsIt(benchmark::State& state) {
  Fetch(state, {"/client?key=ANA", "/client/wheel.svg?key=ANA", "/static/app.css", "/static/app.js"});
  std::printf("chart page with its wheel, style sheet and script: median %.2f ms\n",
              static_cast<double>(state.counters["median_ms"]));
}
BENCHMARK(BM_ChartPageAsABrowserLoadsIt)->Unit(benchmark::kMillisecond)->Iterations(100);

// The list is held in memory while the table file is unchanged: these two read it from there.
void BM_ClientListFirstPage(benchmark::State& state) {
  Fetch(state, {"/"});
  std::printf("first page of the client list among %d clients: median %.2f ms\n", TheWorld().clients,
              static_cast<double>(state.counters["median_ms"]));
}
BENCHMARK(BM_ClientListFirstPage)->Unit(benchmark::kMillisecond)->Iterations(30);

// One keystroke of search as you type: a name's beginning with an accent folded ("Elise").
void BM_SearchAsYouType(benchmark::State& state) {
  Fetch(state, {"/?q=elis&partial=1"});
  std::printf("a keystroke of search (\"elis\", %d clients): median %.2f ms\n", TheWorld().clients,
              static_cast<double>(state.counters["median_ms"]));
}
BENCHMARK(BM_SearchAsYouType)->Unit(benchmark::kMillisecond)->Iterations(30);

// One keystroke in the client form's place field: the atlas's places that begin so ("san", one
// of the commonest beginnings), and the check of the zone and offset at the birth.
void BM_PlaceSuggestions(benchmark::State& state) {
  Fetch(state, {"/place/suggestions?q=san"});
  std::printf("place suggestions for \"san\": median %.2f ms\n", static_cast<double>(state.counters["median_ms"]));
}
BENCHMARK(BM_PlaceSuggestions)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_FormCheck(benchmark::State& state) {
  Fetch(state, {"/client/check?date=1990-09-30&time=14:30&place=Oslo&country=NO"});
  std::printf("check of place, zone and offset: median %.2f ms\n", static_cast<double>(state.counters["median_ms"]));
}
BENCHMARK(BM_FormCheck)->Unit(benchmark::kMillisecond)->Iterations(30);

// The first page just after another program changed a client (`orbexa table edit`, not timed):
// the list is read from the table again.
void BM_ClientListAfterAChange(benchmark::State& state) {
  World& w = TheWorld();
  httplib::Client c("127.0.0.1", w.server->port());
  c.set_read_timeout(30);
  const httplib::Headers session = {{"Cookie", w.cookie}};
  std::vector<double> ms;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    hosttest::Result edit = w.box.Run({"table", "edit", "C000001", "--name", "Changed " + std::to_string(++round)});
    state.ResumeTiming();
    auto start = Clock::now();
    auto r = c.Get("/", session);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (edit.status != 0 || !r || r->status != 200) {
      state.SkipWithError("the edit or the list failed");
      return;
    }
  }
  state.counters["median_ms"] = Median(ms);
  std::printf("first page just after another program changed the table: median %.2f ms\n", Median(ms));
}
BENCHMARK(BM_ClientListAfterAChange)->Unit(benchmark::kMillisecond)->Iterations(10);

// A forecasting page against the command that makes the same, as a whole process (timed once
// for each page, ten runs, the median).
void ForecastPage(benchmark::State& state, const char* what, const std::vector<std::string>& paths,
                  const std::vector<std::string>& peer_args) {
  static std::map<std::string, double> peers;
  Fetch(state, paths);
  const double ours = state.counters["median_ms"];
  auto found = peers.find(what);
  if (found == peers.end()) {
    std::vector<double> ms;
    for (int i = 0; i < 10; ++i) {
      auto start = Clock::now();
      hosttest::Result r = TheWorld().box.Run(peer_args);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (r.status != 0) {
        state.SkipWithError("the command failed");
        return;
      }
    }
    found = peers.emplace(what, Median(ms)).first;
  }
  const double peer = found->second;
  state.counters["peer_ms"] = peer;
  state.counters["ratio_peer_over_ours"] = peer / ours;
  std::printf("%s: median %.2f ms; the command line making the same %.2f ms; ratio %.1f\n", what, ours, peer,
              peer / ours);
}

// A solar return as a browser loads it: the page and its wheel; the peer writes the wheel.
void BM_SolarReturnPage(benchmark::State& state) {
  ForecastPage(state, "solar return page with its wheel",
               {"/client/return?key=ANA&kind=solar&year=2026", "/client/return.svg?key=ANA&kind=solar&year=2026"},
               {"return", "solar", "ANA", "--year", "2026", "--svg", "return.svg"});
}
BENCHMARK(BM_SolarReturnPage)->Unit(benchmark::kMillisecond)->Iterations(50);

// The exact transits of a year, every body, listed.
void BM_TransitsOfAYearPage(benchmark::State& state) {
  ForecastPage(state, "exact transits of a year", {"/client/period?key=ANA&from=2026-01-01&to=2026-12-31"},
               {"transits", "ANA", "--from", "2026-01-01", "--to", "2026-12-31"});
}
BENCHMARK(BM_TransitsOfAYearPage)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
