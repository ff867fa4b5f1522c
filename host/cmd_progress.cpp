// placeholder
#include "commands.h"
namespace host {
void AddProgressCommand(CLI::App&, const GlobalOptions&) {}
void AddSynastryCommand(CLI::App&, const GlobalOptions&) {}
}
