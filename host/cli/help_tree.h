// SPDX-License-Identifier: MIT
// The commands of the program as its --help describes them, walked once for the texts made
// from the same help: the manual page (man_page.h) and the shell completions (completion.h).
#ifndef HOST_CLI_HELP_TREE_H
#define HOST_CLI_HELP_TREE_H

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace host {

struct HelpOption {
  std::vector<std::string> names;  // "-h", "--help"
  std::string value;               // the value's name ("TEXT", "INT"); empty for a flag
  std::string default_value;       // as --help shows it after "="; may be empty
  std::string description;
  bool positional = false;         // "KEY", "FILE": the name is names[0]
  bool required = false;
  bool many = false;               // takes several values (KEY ...)
  bool names_file = false;         // its value is a file (the help says so)
};

struct HelpCommand {
  std::string path;         // "" for the program, "table add" for a subcommand
  std::string description;  // the first line of its --help
  std::vector<HelpOption> options;  // its own, in the order of its --help
  std::vector<std::string> subcommands;
};

// Every command of `app` (itself first, then depth first in the order of its --help), each with
// the options --help lists for it. Hidden options (no group) are left out.
std::vector<HelpCommand> HelpTree(const CLI::App& app);

}  // namespace host

#endif
