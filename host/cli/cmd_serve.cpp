// SPDX-License-Identifier: MIT
// orbexa serve: the chart table in a browser, served on this machine.
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "cli/commands.h"
#include "engine/text/errors.h"
#include "web/practice.h"
#include "web/security.h"
#include "web/server.h"

namespace host {
namespace {

struct ServeCommand {
  web::ServeOptions options;
};

void Run(const ServeCommand& c, const GlobalOptions& global) {
  if (c.options.port < 0 || c.options.port > 65535)
    throw InputError(fmt::format("--port: '{}' is not a port (0 to 65535; 0 picks a free one)", c.options.port));
  if (c.options.listen.empty()) throw InputError("--listen: empty");
  TablePath where = global.Table();
  // A table the user named must be there and be a chart table; the default one is made by the
  // first client added.
  { ChartTable check(where, Access::kRead); }
  if (!web::IsLoopback(c.options.listen)) {
    std::fprintf(stderr,
                 "orbexa: note: listening on %s: other machines can reach this server. The access "
                 "token guards it, but nothing is encrypted.\n",
                 c.options.listen.c_str());
  }
  web::Practice practice(where);
  web::Serve(practice, c.options, stdout);
}

}  // namespace

void AddServeCommand(CLI::App& app, const GlobalOptions& global) {
  auto c = std::make_shared<ServeCommand>();
  CLI::App* cmd = app.add_subcommand(
      "serve", "The chart table in a browser on this machine: orbexa serve [--table FILE] [--port N]");
  cmd->footer(
      "Pages: the client list with search as you type, each client's chart (wheel, positions, "
      "angles, cusps, aspects; SVG and JSON), add, edit, delete, recall, pack, CSV import and export.\n"
      "Prints the address to open. It holds an access token: every request without it (or the "
      "session cookie it sets) is refused. Ctrl+C or SIGTERM stops the server.");
  cmd->add_option("--port", c->options.port, "Port to listen on (0: a free one)")->capture_default_str();
  cmd->add_option("--listen", c->options.listen,
                  "Address to listen on; anything but a loopback address lets other machines reach it")
      ->capture_default_str();
  cmd->callback([c, &global] { Run(*c, global); });
}

}  // namespace host
