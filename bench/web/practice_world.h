// SPDX-License-Identifier: MIT
// The practice the web benchmarks serve: the example clients and ORBEXA_WEB_BENCH_CLIENTS
// generated ones (default 100,000, a large practice; the table filled by the command line's
// import), `orbexa serve` on it, and a session opened with its token. Made at the first call,
// stopped at exit; the program exits when any of it fails.
//
// The server runs on the cores this program was started on (`taskset -c 0-7 web_load_bench`);
// with ORBEXA_WEB_BENCH_CLIENT_CPUS set (a list such as "8-14" or "8,10,12"), this program's own
// threads, the clients of the benchmarks, then move to those cores, so that the clients and the
// server do not take cores from each other.
#ifndef BENCH_WEB_PRACTICE_WORLD_H
#define BENCH_WEB_PRACTICE_WORLD_H

#include <memory>
#include <string>

#include "run_program.h"
#include "serve_process.h"

namespace benchweb {

struct World {
  hosttest::Sandbox box;
  std::unique_ptr<hosttest::ServeProcess> server;
  std::string cookie;  // "name=value" of the session
  int clients = 0;     // generated ones
  double peer_ms = 0;  // median of the command line's chart, once measured
  int server_cores = 0;  // the cores the server may run on
  int client_cores = 0;  // the cores of this program's threads (the clients)
};

// "server on 8 cores, clients on 7 others, load average 3.1 2.5 2.0": for the benchmarks' lines.
std::string Machine();

World& TheWorld();

}  // namespace benchweb

#endif
