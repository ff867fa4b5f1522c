// SPDX-License-Identifier: MIT
// Completion scripts for bash and zsh, made from the help of every command (help_tree.h): the
// commands, their flags, the house systems of --houses and, asked of `orbexa table list` when
// completing, the keys of the chart table.
#ifndef HOST_CLI_COMPLETION_H
#define HOST_CLI_COMPLETION_H

#include <string>

#include <CLI/CLI.hpp>

namespace host {

// The script for `shell` ("bash" or "zsh"); throws InputError for another shell.
std::string CompletionScript(const CLI::App& app, const std::string& shell);

}  // namespace host

#endif
