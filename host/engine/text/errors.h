// SPDX-License-Identifier: MIT
// The two kinds of failure the program reports, one line each on standard error.
#ifndef HOST_ERRORS_H
#define HOST_ERRORS_H

#include <stdexcept>
#include <string>

namespace host {

// Bad input from the user (a flag, an argument, a CSV row, a table that is not a chart table,
// an unknown key): exit status 2, nothing changed on disk.
class InputError : public std::runtime_error {
public:
  explicit InputError(const std::string& what) : std::runtime_error(what) {}
};

// A failure of the machine (a file that cannot be written, a calculation that found nothing):
// exit status 1.
class MachineError : public std::runtime_error {
public:
  explicit MachineError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace host

#endif
