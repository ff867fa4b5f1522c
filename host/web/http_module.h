// The seam between the program and its HTTP module (liborbexa-http.so, cpp-httplib inside).
//
// The module is loaded only by `orbexa serve`: cpp-httplib brings OpenSSL, zlib and brotli
// with it, and loading them costs every other command milliseconds of start-up. Both sides are
// built together by the same compiler, so C++ types may cross.
#ifndef HOST_WEB_HTTP_MODULE_H
#define HOST_WEB_HTTP_MODULE_H

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>

#include "http_types.h"

namespace host::web {

struct HttpServeCall {
  // Given.
  std::string listen;  // address to bind
  int port = 0;        // 0: one the system picks
  size_t max_body = 0;  // bytes; a longer body is answered 413 unread
  time_t read_timeout = 10, write_timeout = 10, keep_alive = 5;  // seconds
  // Called once bound, with the port, before the first request is answered.
  std::function<void(int port)> on_listening;
  // Answers one request; called from several threads at once; must not throw.
  std::function<Response(const Request&)> handle;
  // Returned: why it could not listen (the call returns false), else empty.
  std::string error;
};

// Binds, calls on_listening, answers requests until SIGINT or SIGTERM (blocked in every thread
// of the server, and waited for by one of them), and returns true once the requests under way
// are answered; false, with `error`, when it cannot bind.
using HttpServeFunction = bool (*)(HttpServeCall* call);

// The module's file name, found through the program's library path, and its entry point.
inline constexpr char kHttpModuleFile[] = "liborbexa-http.so";
inline constexpr char kHttpServeSymbol[] = "orbexa_http_serve";

}  // namespace host::web

#endif
