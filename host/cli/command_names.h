// SPDX-License-Identifier: MIT
// Mistyped subcommands: which word of a command line names no command, and the command it
// most likely meant.
#ifndef HOST_COMMAND_NAMES_H
#define HOST_COMMAND_NAMES_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace host {

// The edit distance between two words: insertions, deletions, substitutions and swaps of two
// neighbouring characters each count one (bytes compared, case ignored for ASCII letters).
size_t EditDistance(std::string_view a, std::string_view b);

// Of `names`, the only one that `word` begins ("rel" for "relationship"), else the one closest
// to `word` by EditDistance (the first of equals); empty when `names` is empty or the closest is
// too far to be a slip of the keyboard (more than a third of its length, and more than two).
std::string ClosestName(std::string_view word, const std::vector<std::string>& names);

// Walks the arguments (argv[1] on) down the commands of `app` as the parser would: options of
// the command reached so far or of those above it are skipped with their values, and each
// word must name a subcommand while the command reached has subcommands. The first word that
// names none gives the message, with the path of commands above it (empty at the top):
//   "'chrt' is not a command; did you mean 'chart'?"
//   "table: 'lst' is not a command; did you mean 'list'?"
//   "'xyz' is not a command (chart, table, return, relationship, meld, place)"
// Empty when every word names a command (the parser's own message then stands).
std::optional<std::string> UnknownCommand(const CLI::App& app, int argc, const char* const* argv);

}  // namespace host

#endif
