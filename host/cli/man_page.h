// SPDX-License-Identifier: MIT
// The manual page orbexa(1), made from the help of every command (help_tree.h), so that the
// page says what --help says.
#ifndef HOST_CLI_MAN_PAGE_H
#define HOST_CLI_MAN_PAGE_H

#include <string>

#include <CLI/CLI.hpp>

namespace host {

// The page in roff (man macros): name, synopsis, the program's options, then a section per
// command with its options, the exit status and the files. `version` goes into the header.
std::string ManPage(const CLI::App& app, const std::string& version);

}  // namespace host

#endif
