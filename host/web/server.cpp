// The server; see server.h. Loads the HTTP module and answers through WebApp.
#include "server.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "../errors.h"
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

// The module lies where the program's libraries lie: lib/ beside bin/ in the build, the
// library folder of the installation. It is opened by its full path; a bare name would be
// searched through the path of the object that calls dlopen, and under the sanitizers that is
// their runtime, not this program.
HttpServeFunction LoadHttpModule() {
  std::error_code ec;
  const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  std::string first_error;
  void* module = nullptr;
  for (const char* dir : {"lib", ORBEXA_INSTALL_LIBDIR}) {
    const std::string path = (bin / ".." / dir / kHttpModuleFile).lexically_normal().string();
    // Kept loaded until the program ends: its threads and handlers live that long.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) break;
    if (first_error.empty()) first_error = dlerror();
  }
  if (!module) throw MachineError(fmt::format("the web server module cannot be loaded: {}", first_error));
  void* entry = dlsym(module, kHttpServeSymbol);
  if (!entry) throw MachineError(fmt::format("the web server module {} has no {}", kHttpModuleFile, kHttpServeSymbol));
  return reinterpret_cast<HttpServeFunction>(entry);
}

}  // namespace

void Serve(Practice& practice, const ServeOptions& options, std::FILE* out) {
  HttpServeFunction serve = LoadHttpModule();
  const std::string token = RandomToken(kTokenBytes);
  std::unique_ptr<WebApp> app;
  HttpServeCall call;
  call.listen = options.listen;
  call.port = options.port;
  call.max_body = kMaxFormBytes;
  call.read_timeout = kReadTimeoutSeconds;
  call.write_timeout = kWriteTimeoutSeconds;
  call.keep_alive = kKeepAliveSeconds;
  call.on_listening = [&](int port) {
    app = std::make_unique<WebApp>(practice, ListenPoint{options.listen, port}, token);
    std::fprintf(out, "Serving the chart table %s\nOpen %s in a browser (Ctrl+C stops the server)\n",
                 practice.table_path().c_str(), app->StartAddress().c_str());
    std::fflush(out);
  };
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
