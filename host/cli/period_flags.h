// SPDX-License-Identifier: MIT
// The period of a listing command (transits, progress, directions): --from and --to, and the
// opening of the listing of the period.
#ifndef HOST_CLI_PERIOD_FLAGS_H
#define HOST_CLI_PERIOD_FLAGS_H

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "engine/forecast/forecast_charts.h"
#include "engine/model/birth_data.h"

namespace host {

struct PeriodFlagsRead {
  CivilDate from, to;   // the first and last day, as typed
  PeriodFields fields;  // the flags and their texts, for the search's refusals
};

// Given: the texts of --from and --to (either may be missing); whether a flag of a single
// moment was given too (`moment_given`, refused with `moment_refusal`); the output flags, whose
// wheel files a list cannot have (the wheel is drawn at `drawn_at`: "a date", "an instant").
// InputError, in this order, for a missing --from or --to, a flag of a moment, a wheel file.
void CheckPeriodFlags(const std::optional<std::string>& from, const std::optional<std::string>& to,
                      bool moment_given, const char* moment_refusal, const OutputFlags& out,
                      const char* drawn_at);

// Given: --from and --to, both there (CheckPeriodFlags). Returned: the two days and the fields.
// InputError naming the flag for a date that does not read.
PeriodFlagsRead ReadPeriodFlags(const std::string& from, const std::string& to);

// The opening of a period's listing, each line ended: "WHAT to the natal chart of PERSON, FROM
// to TO, on the clock of ZONE", the lines `more` (each ended; may be empty), the sky settings
// and a blank line; then the warnings and a blank line, if any; "(none)" when `events` is 0.
std::string PeriodListingOpening(const char* what, const Person& person, const CivilDate& from,
                                 const CivilDate& to, const Clock& clock, const std::string& more,
                                 const Settings& settings, const std::vector<std::string>& warnings,
                                 size_t events);

}  // namespace host

#endif
