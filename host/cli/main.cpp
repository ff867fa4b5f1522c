// orbexa: natal charts, returns, relationship and meld charts, and the chart table they are
// kept in, from the command line.
//
// Exit status: 0 done, 2 bad input (nothing changed on disk), 1 a failure of the machine.
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <string_view>

#include <CLI/CLI.hpp>

#include "cli/command_names.h"
#include "cli/commands.h"
#include "engine/text/echo.h"
#include "engine/text/errors.h"

namespace {

// The commands, each group with the names it adds to the application.
struct CommandGroup {
  std::initializer_list<std::string_view> names;
  void (*add)(CLI::App& app, const host::GlobalOptions& global);
};

const CommandGroup kCommands[] = {
    {{"chart"}, host::AddChartCommand},
    {{"table"}, host::AddTableCommands},
    {{"return"}, host::AddReturnCommands},
    {{"relationship", "meld"}, host::AddCombinedCommands},
    {{"place"}, [](CLI::App& app, const host::GlobalOptions&) { host::AddPlaceCommand(app); }},
    {{"transits"}, host::AddTransitsCommand},
    {{"progress"}, host::AddProgressCommand},
    {{"synastry"}, host::AddSynastryCommand},
    {{"directions"}, host::AddDirectionsCommand},
    {{"midpoints"}, host::AddMidpointsCommand},
    {{"profections"}, host::AddProfectionsCommand},
    {{"serve"}, host::AddServeCommand},
};

// The group of the command the arguments name: the first word that is not the program's own
// option or its value. Null when there is none or it names no command (every group is then
// added, for the help, the message and its suggestion).
const CommandGroup* NamedGroup(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--table") {
      ++i;
      continue;
    }
    if (arg.rfind("--table=", 0) == 0) continue;
    if (!arg.empty() && arg[0] == '-') return nullptr;  // --help, or an option out of place
    for (const CommandGroup& g : kCommands)
      for (std::string_view name : g.names)
        if (arg == name) return &g;
    return nullptr;
  }
  return nullptr;
}

// One line on standard error, whatever the message holds; returns `status`.
int Fail(int status, std::string_view message, const char* tail = "") {
  std::fprintf(stderr, "orbexa: %s: %s%s\n", status == 2 ? "error" : "failed",
               host::EscapedInFull(message).c_str(), tail);
  return status;
}

}  // namespace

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
  // Setting up a command's flags costs more than a chart: only the command named is set up.
  if (const CommandGroup* named = NamedGroup(argc, argv)) {
    named->add(app, global);
  } else {
    for (const CommandGroup& g : kCommands) g.add(app, global);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    if (auto unknown = host::UnknownCommand(app, argc, argv)) return Fail(2, *unknown);
    return Fail(2, e.what(), " (see orbexa --help)");
  } catch (const host::InputError& e) {
    return Fail(2, e.what());
  } catch (const host::MachineError& e) {
    return Fail(1, e.what());
  } catch (const std::exception& e) {
    return Fail(1, e.what());
  }
  return 0;
}
