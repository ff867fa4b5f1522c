// orbexa: natal charts, returns, relationship and meld charts, and the chart table they are
// kept in, from the command line.
//
// Exit status: 0 done, 2 bad input (nothing changed on disk), 1 a failure of the machine.
#include <cstdio>
#include <exception>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "errors.h"

int main(int argc, char** argv) {
  host::GlobalOptions global;
  CLI::App app{
      "orbexa: natal charts, solar and lunar returns, relationship and meld charts, and the "
      "chart table they are kept in.\n"
      "The chart table is a dBase III file; by default $XDG_DATA_HOME/orbexa/charts.dbf, made "
      "on first use.",
      "orbexa"};
  app.fallthrough();
  app.require_subcommand(1);
  app.add_option("--table", global.table, "The chart table file (default: $XDG_DATA_HOME/orbexa/charts.dbf)");
  host::AddChartCommand(app, global);
  host::AddTableCommands(app, global);
  host::AddReturnCommands(app, global);
  host::AddCombinedCommands(app, global);
  host::AddServeCommand(app, global);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "orbexa: error: %s (see orbexa --help)\n", e.what());
    return 2;
  } catch (const host::InputError& e) {
    std::fprintf(stderr, "orbexa: error: %s\n", e.what());
    return 2;
  } catch (const host::MachineError& e) {
    std::fprintf(stderr, "orbexa: failed: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbexa: failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
