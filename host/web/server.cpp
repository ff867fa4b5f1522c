// SPDX-License-Identifier: MIT
// The server; see server.h. Loads the HTTP module and answers through WebApp.
#include "web/server.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/text/errors.h"
#include "engine/modules/module_loader.h"
#include "engine/practice/progress.h"
#include "web/form.h"
#include "web/http_module.h"
#include "web/web_app.h"

namespace host::web {
namespace {

// Seconds a connection has for a request's headers, and may stay silent (idle between requests,
// or stalled in one); a client slower than that is dropped. Idle and slow connections hold no
// worker (the module waits on them all at once), so the caps are about sockets and memory: a
// practice's browsers open a few each, and a thousand idle ones still leave room.
constexpr time_t kHeaderTimeoutSeconds = 10;
constexpr time_t kKeepAliveSeconds = 5;
constexpr size_t kMaxConnections = 6000;
constexpr size_t kMaxConnectionsPerPeer = 1500;

HttpServeFunction LoadHttpModule() {
  return reinterpret_cast<HttpServeFunction>(
      ModuleEntry(kHttpModuleFile, kHttpServeSymbol, "web server"));
}

// What the module's calls reach: the application, made once the port is known.
struct Side {
  Practice& practice;
  const ServeOptions& options;
  std::string token;
  std::FILE* out;
  std::unique_ptr<WebApp> app;
  bool bound = false;  // on_listening was called
};

// The answer to a request the program failed on; no body when even that cannot be made.
void Failed(Response* answer, const char* what) noexcept {
  try {
    *answer = Response{};
    answer->status = 500;
    answer->content_type = "text/plain; charset=utf-8";
    answer->body = std::string("The server failed on this request: ") + what + "\n";
  } catch (...) {
    answer->status = 500;
  }
}

bool OnListening(void* context, int port, std::string* error) noexcept {
  Side& side = *static_cast<Side*>(context);
  side.bound = true;
  try {
    side.app = std::make_unique<WebApp>(side.practice, ListenPoint{side.options.listen, port}, side.token);
    std::fprintf(side.out, "Serving the chart table %s\nOpen %s in a browser (Ctrl+C stops the server)\n",
                 side.practice.table_path().c_str(), side.app->StartAddress().c_str());
    std::fflush(side.out);
    return true;
  } catch (const std::exception& e) {
    try {
      *error = e.what();
    } catch (...) {
    }
  } catch (...) {
    try {
      *error = "the web application could not be started";
    } catch (...) {
    }
  }
  return false;
}

bool Admit(void* context, const Request& request, Response* answer) noexcept {
  try {
    std::optional<Response> r = static_cast<Side*>(context)->app->Admit(request);
    if (!r) return false;
    *answer = std::move(*r);
  } catch (const std::exception& e) {
    Failed(answer, e.what());
  } catch (...) {
    Failed(answer, "an unknown failure");
  }
  return true;
}

void Handle(void* context, const Request& request, Response* answer) noexcept {
  try {
    *answer = static_cast<Side*>(context)->app->Handle(request);
  } catch (const std::exception& e) {
    Failed(answer, e.what());
  } catch (...) {
    Failed(answer, "an unknown failure");
  }
}

}  // namespace

void Serve(Practice& practice, const ServeOptions& options, std::FILE* out) {
  HttpServeFunction serve = LoadHttpModule();
  Progress::ShowOnTerminal(false);
  Side side{practice, options, RandomToken(kTokenBytes), out, nullptr, false};
  HttpServeCall call;
  call.listen = options.listen;
  call.port = options.port;
  call.max_body = kMaxUploadBytes;  // the forms' own bound is checked as they are read
  call.header_timeout = kHeaderTimeoutSeconds;
  call.keep_alive = kKeepAliveSeconds;
  call.max_connections = kMaxConnections;
  call.max_per_peer = kMaxConnectionsPerPeer;
  call.handlers = HttpHandlers{&side, OnListening, Admit, Handle};
  if (!serve(&call)) {
    if (side.bound || options.port == 0) throw MachineError(call.error);
    throw MachineError(fmt::format("{}; give another --port, or --port 0 for a free one", call.error));
  }
  std::fprintf(out, "Stopped\n");
  std::fflush(out);
}

}  // namespace host::web
