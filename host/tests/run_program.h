// SPDX-License-Identifier: MIT
// Runs the built orbexa program in a scratch folder of its own and collects what it printed.
#ifndef HOST_TESTS_RUN_PROGRAM_H
#define HOST_TESTS_RUN_PROGRAM_H

#include <string>
#include <vector>

namespace hosttest {

struct Result {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out, err;
};

// A scratch folder (removed at the end) that holds the default table and a win.ini of its own.
class Sandbox {
public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string DefaultTable() const { return dir_ + "/data/orbexa/charts.dbf"; }

  // Runs orbexa with `args`, standard input from `input`.
  Result Run(const std::vector<std::string>& args, const std::string& input = "") const;
  // Runs any program (for python3, xmllint) in the same environment.
  Result Exec(const std::vector<std::string>& argv, const std::string& input = "") const;

private:
  std::string dir_;
};

std::string Orbexa();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace hosttest

#endif
