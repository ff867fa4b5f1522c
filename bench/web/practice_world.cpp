// SPDX-License-Identifier: MIT
// The practice the web benchmarks serve; see practice_world.h.
#include "practice_world.h"

#include <httplib.h>

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <thread>

namespace benchweb {
namespace {

int ClientCount() {
  const char* v = std::getenv("ORBEXA_WEB_BENCH_CLIENTS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 100000;
}

int CoresOf(const cpu_set_t& set) { return CPU_COUNT(&set); }

// A list of cores such as "8-14" or "1,3,5-7"; false when it is not one.
bool ParseCores(const std::string& text, cpu_set_t* set) {
  CPU_ZERO(set);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(at, end - at);
    char* rest = nullptr;
    const long lo = std::strtol(part.c_str(), &rest, 10);
    long hi = lo;
    if (rest == part.c_str()) return false;
    if (*rest == '-') hi = std::strtol(rest + 1, &rest, 10);
    if (*rest != '\0' || lo < 0 || hi < lo || hi >= CPU_SETSIZE) return false;
    for (long c = lo; c <= hi; ++c) CPU_SET(static_cast<int>(c), set);
    at = end + 1;
  }
  return CPU_COUNT(set) > 0;
}

}  // namespace

std::string Machine() {
  const World& w = TheWorld();
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  char text[160];
  if (w.client_cores > 0)
    std::snprintf(text, sizeof text, "server on %d cores, clients on %d others, load average %.1f %.1f %.1f",
                  w.server_cores, w.client_cores, load[0], load[1], load[2]);
  else
    std::snprintf(text, sizeof text, "server and clients sharing %d cores, load average %.1f %.1f %.1f",
                  w.server_cores, load[0], load[1], load[2]);
  return text;
}

// The example clients and `n` generated ones, imported through the command line.
World& TheWorld() {
  // Destroyed at exit, which stops the server.
  static std::unique_ptr<World> w = [] {
    auto world = std::make_unique<World>();
    world->clients = ClientCount();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> year(1900, 2020), month(1, 12), day(1, 28), hour(0, 23),
        minute(0, 59), lon(0, 179), lat(0, 60);
    std::string csv = hosttest::ReadFile(std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv");
    const char* names[] = {"Ana", "Bruno", "Chloé", "Dário", "Élise", "Fátima", "Görel", "Hugo"};
    for (int i = 0; i < world->clients; ++i) {
      char row[200];
      std::snprintf(row, sizeof row, "C%06d,%s Test %d,Lisboa,PT,%04d-%02d-%02d,%02d:%02d:00,01e00,%03dw%02d,%02dn%02d,,\n",
                    i, names[i % 8], i, year(rng), month(rng), day(rng), hour(rng), minute(rng),
                    lon(rng), minute(rng), lat(rng), minute(rng));
      csv += row;
    }
    // The examples' header is the first line; the generated rows follow it.
    hosttest::WriteFile(world->box.Path("clients.csv"), csv);
    hosttest::Result r = world->box.Run({"table", "import", "clients.csv"});
    if (r.status != 0) {
      std::fprintf(stderr, "import failed: %s\n", r.err.c_str());
      std::exit(1);
    }
    world->server = std::make_unique<hosttest::ServeProcess>(hosttest::Orbexa(), world->box.dir());
    httplib::Client c("127.0.0.1", world->server->port());
    auto res = c.Get("/?token=" + world->server->token());
    std::smatch m;
    const std::string set_cookie = res ? res->get_header_value("Set-Cookie") : "";
    if (!std::regex_search(set_cookie, m, std::regex("^([^;]+)"))) {
      std::fprintf(stderr, "no session cookie\n");
      std::exit(1);
    }
    world->cookie = m[1];
    // The server keeps the list's rows only once the table file has gone unwritten for a moment
    // (until then a write could leave its stamp unchanged), so the first request after that
    // reads the 100,000 rows again (tens of milliseconds). Read once here, after the import has
    // settled, that reading falls in no benchmark's measurement, whichever runs first.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (auto warm = c.Get("/", {{"Cookie", world->cookie}}); !warm || warm->status != 200) {
      std::fprintf(stderr, "the list of clients did not come\n");
      std::exit(1);
    }
    cpu_set_t mine;
    sched_getaffinity(0, sizeof mine, &mine);
    world->server_cores = CoresOf(mine);
    if (const char* cores = std::getenv("ORBEXA_WEB_BENCH_CLIENT_CPUS")) {
      cpu_set_t clients;
      if (!ParseCores(cores, &clients) || sched_setaffinity(0, sizeof clients, &clients) != 0) {
        std::fprintf(stderr, "ORBEXA_WEB_BENCH_CLIENT_CPUS: '%s' is not a list of this machine's cores\n", cores);
        std::exit(1);
      }
      world->client_cores = CoresOf(clients);
    }
    return world;
  }();
  return *w;
}

}  // namespace benchweb
