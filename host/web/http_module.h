// SPDX-License-Identifier: MIT
// The seam between the program and its HTTP module (liborbexa-http.so, libmicrohttpd inside).
//
// The module is loaded only by `orbexa serve`: the HTTP library brings its TLS libraries with
// it, and loading them costs every other command milliseconds of start-up. Both sides are
// built together by the same compiler, so standard strings and containers may cross as data;
// exceptions may not, in either direction: the program carries its own copy of the C++
// runtime and the module uses the system's, and neither can catch what the other throws. So
// the program's side is plain functions that never throw (each failure becomes an answer or a
// false with its reason), and the module catches everything at its edge: a request it fails on
// is answered 500, and a failure of the server itself comes back as the call's result.
#ifndef HOST_WEB_HTTP_MODULE_H
#define HOST_WEB_HTTP_MODULE_H

#include <cstddef>
#include <ctime>
#include <string>

#include "web/http_types.h"

namespace host::web {

// The program's side, called by the module; `context` is passed back as it was given. Each is
// called from several threads at once, and none throws.
struct HttpHandlers {
  void* context = nullptr;
  // Called once bound, with the port, before the first request is answered. Returns false
  // with the reason in `error` when the program cannot go on (the module then stops and
  // returns false).
  bool (*on_listening)(void* context, int port, std::string* error) noexcept = nullptr;
  // Looks at a request before its body is read (method, path, query and headers; no body):
  // returns true with the answer to give at once instead, or false to read the body and go on.
  bool (*admit)(void* context, const Request& request, Response* answer) noexcept = nullptr;
  // Answers one request (its failures answered 500 by the program itself).
  void (*handle)(void* context, const Request& request, Response* answer) noexcept = nullptr;
};

struct HttpServeCall {
  // Given.
  std::string listen;  // address to bind
  int port = 0;        // 0: one the system picks
  size_t max_body = 0;  // bytes; a longer body is answered 413 unread
  // Seconds: a connection's request headers must all be in within `header_timeout` of its
  // opening (or of the previous answer plus `keep_alive`); a connection that sends or takes
  // nothing for `keep_alive` seconds (waiting for a request, or stalled in one) is closed.
  time_t header_timeout = 10, keep_alive = 5;
  // Connections open at once: past `max_connections` in all or `max_per_peer` from one
  // address, a connection's request is answered 503 and the connection closed.
  size_t max_connections = 6000, max_per_peer = 1500;
  HttpHandlers handlers;
  // Returned: why it failed (the call returns false), else empty.
  std::string error;
};

// Binds, calls on_listening, answers requests until SIGINT or SIGTERM (blocked in every thread
// of the server, and waited for by one of them), and returns true once the requests under way
// are answered; false, with `error`, when it cannot bind, on_listening refuses, or the server
// fails. Throws nothing.
using HttpServeFunction = bool (*)(HttpServeCall* call) noexcept;

// The module's file name, found through the program's library path, and its entry point.
inline constexpr char kHttpModuleFile[] = "liborbexa-http.so";
inline constexpr char kHttpServeSymbol[] = "orbexa_http_serve";

}  // namespace host::web

#endif
