// The commands of the program; each adds its subcommand with its flags to the application.
#ifndef HOST_COMMANDS_H
#define HOST_COMMANDS_H

#include <string>

#include <CLI/CLI.hpp>

#include "chart_record.h"
#include "chart_table.h"
#include "options.h"

namespace host {

void AddChartCommand(CLI::App& app, const GlobalOptions& global);
void AddTableCommands(CLI::App& app, const GlobalOptions& global);
void AddReturnCommands(CLI::App& app, const GlobalOptions& global);
void AddCombinedCommands(CLI::App& app, const GlobalOptions& global);
void AddPlaceCommand(CLI::App& app);
void AddTransitsCommand(CLI::App& app, const GlobalOptions& global);
void AddProgressCommand(CLI::App& app, const GlobalOptions& global);
void AddSynastryCommand(CLI::App& app, const GlobalOptions& global);
void AddServeCommand(CLI::App& app, const GlobalOptions& global);

// The person of `key` (as typed) in the open table, which becomes the current record.
// InputError when the key is not there or is marked deleted.
Person LoadPerson(ChartTable& table, const std::string& key, RecordBlock* block);

// Title of a person's chart: "Name (KEY)", or what stands for it.
std::string PersonTitle(const Person& p);

}  // namespace host

#endif
