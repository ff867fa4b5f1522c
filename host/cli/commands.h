// The commands of the program; each adds its subcommand with its flags to the application.
#ifndef HOST_COMMANDS_H
#define HOST_COMMANDS_H

#include <string>

#include <CLI/CLI.hpp>

#include "engine/model/chart_record.h"
#include "engine/practice/chart_table.h"
#include "cli/options.h"
#include "engine/practice/person_lookup.h"
#include "engine/reports/chart_lines.h"

namespace host {

void AddChartCommand(CLI::App& app, const GlobalOptions& global);
void AddTableCommands(CLI::App& app, const GlobalOptions& global);
void AddReturnCommands(CLI::App& app, const GlobalOptions& global);
void AddCombinedCommands(CLI::App& app, const GlobalOptions& global);
void AddPlaceCommand(CLI::App& app);
void AddTransitsCommand(CLI::App& app, const GlobalOptions& global);
void AddProgressCommand(CLI::App& app, const GlobalOptions& global);
void AddSynastryCommand(CLI::App& app, const GlobalOptions& global);
void AddDirectionsCommand(CLI::App& app, const GlobalOptions& global);
void AddMidpointsCommand(CLI::App& app, const GlobalOptions& global);
void AddProfectionsCommand(CLI::App& app, const GlobalOptions& global);
void AddServeCommand(CLI::App& app, const GlobalOptions& global);

}  // namespace host

#endif
