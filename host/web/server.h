// SPDX-License-Identifier: MIT
// The HTTP server of the web application (cpp-httplib): binds, prints the address to open, and
// answers every request through WebApp until SIGINT or SIGTERM.
#ifndef HOST_WEB_SERVER_H
#define HOST_WEB_SERVER_H

#include <cstdio>
#include <string>

#include "web/practice.h"

namespace host::web {

struct ServeOptions {
  std::string listen = "127.0.0.1";  // address to bind
  int port = 8700;                   // 0: one the system picks
};

// Serves until SIGINT or SIGTERM, then returns (after the requests under way are answered).
// Prints the address with its access token to `out` once it is listening. MachineError when the
// address cannot be bound (in use, not this machine's).
void Serve(Practice& practice, const ServeOptions& options, std::FILE* out);

}  // namespace host::web

#endif
