// SPDX-License-Identifier: MIT
// The clock a forecasting command shows its instants on, as flags.
#ifndef HOST_CLI_CLOCK_FLAGS_H
#define HOST_CLI_CLOCK_FLAGS_H

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/forecast/forecast_common.h"

namespace host {

// --zone OFFSET and --tz NAME (one of them).
struct ClockFlags {
  std::optional<std::string> zone, tz;
  void Add(CLI::App* cmd);
  // Without either, the clock of the person's birth place (BirthPlaceClock).
  Clock ToClock(const Person& person) const;
  bool Given() const { return zone || tz; }
};

}  // namespace host

#endif
