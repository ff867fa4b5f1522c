// SPDX-License-Identifier: MIT
// The practice the web benchmarks serve: the example clients and ORBEXA_WEB_BENCH_CLIENTS
// generated ones (default 100,000, a large practice; the table filled by the command line's
// import), `orbexa serve` on it, and a session opened with its token. Made at the first call,
// stopped at exit; the program exits when any of it fails.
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
};

World& TheWorld();

}  // namespace benchweb

#endif
