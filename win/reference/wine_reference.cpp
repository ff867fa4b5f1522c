// SPDX-License-Identifier: MIT
// The Linux side of the comparison with the Windows build.
//   wine_reference_0N write <dir>   computes the charts into <dir>/charts_0N.bin and writes the
//                                   table linux0N.dbf with its index linux0N.ndx
//   wine_reference_0N check <dir>   checks the table win0N.dbf / win0N.ndx that the Windows
//                                   build wrote: byte-identical to ours apart from the date
//                                   stamp, and read back here in key order
// Exit status 0 when everything agrees, 1 on a difference, 2 on bad usage.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "charts.h"
#include "results.h"
#include "tables.h"

#define REF_STR2(x) #x
#define REF_STR(x) REF_STR2(x)
#define EDITION "0" REF_STR(ORBEXA_EDITION)

namespace {

int failures = 0;

void Report(const std::string& what, const std::string& problem) {
  if (problem.empty()) {
    std::printf("ok   %s\n", what.c_str());
  } else {
    std::printf("FAIL %s: %s\n", what.c_str(), problem.c_str());
    ++failures;
  }
}

int Write() {
  const std::string charts = "charts_" EDITION ".bin";
  Report("charts written to " + charts,
         wincmp::WriteResults(charts.c_str(), wincmp::ComputeCharts()) ? "" : "cannot write");
  TModule module("reference");
  Report("table linux" EDITION ".dbf written",
         wincmp::WriteTable(&module, "linux" EDITION ".dbf", "linux" EDITION ".ndx"));
  return failures == 0 ? 0 : 1;
}

int Check() {
  Report("win" EDITION ".dbf equals linux" EDITION ".dbf",
         wincmp::CompareFiles("win" EDITION ".dbf", "linux" EDITION ".dbf"));
  Report("win" EDITION ".ndx equals linux" EDITION ".ndx",
         wincmp::CompareFiles("win" EDITION ".ndx", "linux" EDITION ".ndx"));
  TModule module("reference");
  std::vector<std::string> rows = wincmp::ReadTable(&module, "win" EDITION ".dbf", "win" EDITION ".ndx");
  std::vector<std::string> expected = wincmp::ExpectedRows();
  std::string problem;
  if (rows.size() != expected.size()) {
    problem = std::to_string(rows.size()) + " records read, " + std::to_string(expected.size()) +
              " expected";
  } else {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] != wincmp::Padded(expected[i])) problem = "record " + std::to_string(i) + " differs";
  }
  Report("win" EDITION ".dbf read back in key order", problem);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "write") != 0 && std::strcmp(argv[1], "check") != 0)) {
    std::fprintf(stderr, "usage: %s write|check <dir>\n", argv[0]);
    return 2;
  }
  if (chdir(argv[2]) != 0) {
    std::fprintf(stderr, "%s: cannot enter directory '%s'\n", argv[0], argv[2]);
    return 2;
  }
  return std::strcmp(argv[1], "write") == 0 ? Write() : Check();
}
