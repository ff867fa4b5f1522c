// SPDX-License-Identifier: MIT
// orbexa serve under load, over loopback HTTP, on the practice of practice_world.h (100,000
// clients by default):
//  - chart pages (a different client each time) and the first page of the client list from 1,
//    8 and 64 clients at once, each on its own kept-alive connection: requests per second, the
//    median and the slowest hundredth. The peer is the same server with one client, in the same
//    run; the ratio is printed (the target: at least 6 at 8 and at 64 clients on 8 or more
//    cores, p99 under 20 ms at 64);
//  - a chart page alone and beside 4 clients searching as they type (the target: no more than
//    20 percent slower);
//  - a request on a new connection alone and beside 1,000 idle connections and 100 that send a
//    header byte a second (the target: no more than 100 ms later).
// The load comes from threads of this program on the same machine, which share its cores with
// the server unless ORBEXA_WEB_BENCH_CLIENT_CPUS moves them to others (practice_world.h): the
// cores of each side and the machine's load average are printed with the numbers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "practice_world.h"
#include "serve_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using benchweb::TheWorld;
using benchweb::World;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

struct Load {
  double per_second = 0, p50_ms = 0, p99_ms = 0;
  size_t requests = 0, failures = 0;
};

// `clients` threads, each on its own kept-alive connection, fetching `next(rng)` for `seconds`.
template <typename Next>
Load Drive(int clients, double seconds, Next next) {
  World& w = TheWorld();
  std::vector<std::vector<double>> ms(static_cast<size_t>(clients));
  std::vector<size_t> failed(static_cast<size_t>(clients), 0);
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(seconds));
  std::vector<std::thread> threads;
  for (int t = 0; t < clients; ++t)
    threads.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", w.server->port());
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      c.set_read_timeout(30);
      const httplib::Headers session = {{"Cookie", w.cookie}};
      std::mt19937 rng(static_cast<unsigned>(t) + 1);
      while (Clock::now() < end) {
        const std::string path = next(rng);
        const auto start = Clock::now();
        auto r = c.Get(path, session);
        ms[t].push_back(Ms(Clock::now() - start));
        if (!r || r->status != 200) ++failed[t];
      }
    });
  const auto began = Clock::now();
  for (std::thread& t : threads) t.join();
  const double spent = std::chrono::duration<double>(Clock::now() - began).count();
  std::vector<double> all;
  Load load;
  for (int t = 0; t < clients; ++t) {
    all.insert(all.end(), ms[t].begin(), ms[t].end());
    load.failures += failed[t];
  }
  load.requests = all.size();
  load.per_second = static_cast<double>(all.size()) / spent;
  load.p50_ms = Quantile(all, 0.5);
  load.p99_ms = Quantile(all, 0.99);
  return load;
}

std::string ChartOfSomeone(std::mt19937& rng) {
  std::uniform_int_distribution<int> who(0, TheWorld().clients - 1);
  char path[64];
  std::snprintf(path, sizeof path, "/client?key=C%06d", who(rng));
  return path;
}
std::string FirstListPage(std::mt19937&) { return "/"; }
// Search as you type over every client ("test" is in each generated name), a few letters on.
std::string Search(std::mt19937& rng) {
  static const char* const kTyped[] = {"t", "te", "tes", "test", "test+1", "elis", "hugo+t"};
  std::uniform_int_distribution<int> pick(0, 6);
  return std::string("/?partial=1&q=") + kTyped[pick(rng)];
}

constexpr double kSeconds = 3;

// Args: page (0 chart, 1 list), clients.
void BM_PagesFromManyClients(benchmark::State& state) {
  static std::map<int64_t, double> one_client;  // requests/s of one client, by page
  const int64_t page = state.range(0);
  const int clients = static_cast<int>(state.range(1));
  Load load;
  for (auto _ : state) load = page == 0 ? Drive(clients, kSeconds, ChartOfSomeone) : Drive(clients, kSeconds, FirstListPage);
  if (clients == 1) one_client[page] = load.per_second;
  const double ratio = one_client.count(page) ? load.per_second / one_client[page] : 0;
  state.counters["per_second"] = load.per_second;
  state.counters["p50_ms"] = load.p50_ms;
  state.counters["p99_ms"] = load.p99_ms;
  state.counters["ratio_to_one_client"] = ratio;
  state.counters["failures"] = static_cast<double>(load.failures);
  std::printf("%s, %d clients at once (%d in the table; %s): %.0f requests/s, %.1f times one "
              "client's %.0f/s; median %.2f ms, p99 %.2f ms; %zu failed of %zu\n",
              page == 0 ? "chart pages" : "first page of the list", clients, TheWorld().clients,
              benchweb::Machine().c_str(), load.per_second, ratio,
              one_client.count(page) ? one_client[page] : 0.0, load.p50_ms, load.p99_ms, load.failures,
              load.requests);
}
BENCHMARK(BM_PagesFromManyClients)
    ->ArgsProduct({{0, 1}, {1, 8, 64}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ChartPageBesideSearches(benchmark::State& state) {
  Load alone, beside;
  for (auto _ : state) {
    alone = Drive(1, kSeconds, ChartOfSomeone);
    std::thread searchers([&] { Drive(4, kSeconds + 0.5, Search); });
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    beside = Drive(1, kSeconds, ChartOfSomeone);
    searchers.join();
  }
  const double slower = (beside.p50_ms / alone.p50_ms - 1) * 100;
  state.counters["alone_p50_ms"] = alone.p50_ms;
  state.counters["beside_p50_ms"] = beside.p50_ms;
  state.counters["slower_percent"] = slower;
  std::printf("chart page alone: median %.3f ms (%.0f/s); beside 4 clients searching: median %.3f ms "
              "(%.0f/s), %.0f%% slower (target at most 20%%)\n",
              alone.p50_ms, alone.per_second, beside.p50_ms, beside.per_second, slower);
}
BENCHMARK(BM_ChartPageBesideSearches)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

using hosttest::Connect;

// 200 chart pages in a row, each on a new connection as a browser's first request is: the
// median and the slowest.
std::pair<double, double> NewConnectionRequests() {
  World& w = TheWorld();
  std::vector<double> ms;
  for (int i = 0; i < 200; ++i) {
    httplib::Client c("127.0.0.1", w.server->port());
    c.set_read_timeout(30);
    const auto start = Clock::now();
    auto r = c.Get("/client?key=ANA", {{"Cookie", w.cookie}});
    ms.push_back(Ms(Clock::now() - start));
    if (!r || r->status != 200) ms.back() = 1e9;  // shows as a failure
  }
  return {Quantile(ms, 0.5), *std::max_element(ms.begin(), ms.end())};
}

void BM_RequestBesideIdleAndDrippingConnections(benchmark::State& state) {
  std::pair<double, double> alone, beside;
  for (auto _ : state) {
    alone = NewConnectionRequests();
    const int port = TheWorld().server->port();
    std::vector<int> idle, drip;
    for (int i = 0; i < 1000; ++i) idle.push_back(Connect(port));
    for (int i = 0; i < 100; ++i) {
      const int fd = Connect(port);
      const std::string line = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
      send(fd, line.data(), line.size(), MSG_NOSIGNAL);
      drip.push_back(fd);
    }
    std::atomic<bool> dripping{true};
    std::thread dripper([&] {
      while (dripping) {
        for (int fd : drip) send(fd, "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
    });
    beside = NewConnectionRequests();
    dripping = false;
    dripper.join();
    for (int fd : idle) close(fd);
    for (int fd : drip) close(fd);
  }
  state.counters["alone_max_ms"] = alone.second;
  state.counters["beside_max_ms"] = beside.second;
  state.counters["later_ms"] = beside.second - alone.second;
  std::printf("a request on a new connection alone: median %.2f ms, slowest %.2f ms; beside 1,000 idle "
              "and 100 dripping connections: median %.2f ms, slowest %.2f ms (target at most 100 ms later)\n",
              alone.first, alone.second, beside.first, beside.second);
}
BENCHMARK(BM_RequestBesideIdleAndDrippingConnections)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
