// The server; see server.h. Loads the HTTP module and answers through WebApp.
#include "server.h"

#include <memory>

#include <fmt/format.h>

#include "../errors.h"
#include "../module_loader.h"
#include "form.h"
#include "http_module.h"
#include "web_app.h"

namespace host::web {
namespace {

// Seconds a connection may take to send a request or to read an answer; a client that stalls
// longer is dropped, so that a few stalled connections cannot hold every worker.
constexpr time_t kReadTimeoutSeconds = 10;
constexpr time_t kWriteTimeoutSeconds = 10;
constexpr time_t kKeepAliveSeconds = 5;

HttpServeFunction LoadHttpModule() {
  return reinterpret_cast<HttpServeFunction>(
      ModuleEntry(kHttpModuleFile, kHttpServeSymbol, "web server"));
}

}  // namespace

void Serve(Practice& practice, const ServeOptions& options, std::FILE* out) {
  HttpServeFunction serve = LoadHttpModule();
  const std::string token = RandomToken(kTokenBytes);
  std::unique_ptr<WebApp> app;
  HttpServeCall call;
  call.listen = options.listen;
  call.port = options.port;
  call.max_body = kMaxImportBytes;  // the forms' own bound is checked as they are read
  call.read_timeout = kReadTimeoutSeconds;
  call.write_timeout = kWriteTimeoutSeconds;
  call.keep_alive = kKeepAliveSeconds;
  call.on_listening = [&](int port) {
    app = std::make_unique<WebApp>(practice, ListenPoint{options.listen, port}, token);
    std::fprintf(out, "Serving the chart table %s\nOpen %s in a browser (Ctrl+C stops the server)\n",
                 practice.table_path().c_str(), app->StartAddress().c_str());
    std::fflush(out);
  };
  call.admit = [&app](const Request& req) { return app->Admit(req); };
  call.handle = [&app](const Request& req) { return app->Handle(req); };
  if (!serve(&call)) {
    throw MachineError(options.port != 0
                           ? fmt::format("{}; give another --port, or --port 0 for a free one", call.error)
                           : call.error);
  }
  std::fprintf(out, "Stopped\n");
  std::fflush(out);
}

}  // namespace host::web
