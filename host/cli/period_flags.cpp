// SPDX-License-Identifier: MIT
// The period flags; see period_flags.h.
#include "cli/period_flags.h"

#include <fmt/format.h>

#include "engine/reports/chart_lines.h"
#include "engine/text/errors.h"

namespace host {

void CheckPeriodFlags(const std::optional<std::string>& from, const std::optional<std::string>& to,
                      bool moment_given, const char* moment_refusal, const OutputFlags& out,
                      const char* drawn_at) {
  if (!from || !to)
    throw InputError(fmt::format("{}: missing (a period needs --from and --to)", from ? "--to" : "--from"));
  if (moment_given) throw InputError(moment_refusal);
  if (!out.svg.empty() || !out.png.empty() || !out.pdf.empty())
    throw InputError(fmt::format("--from: a period is a list; its wheel is drawn at {} (--date)", drawn_at));
}

PeriodFlagsRead ReadPeriodFlags(const std::string& from, const std::string& to) {
  PeriodFlagsRead p;
  p.from = ParseDate("--from", from);
  p.to = ParseDate("--to", to);
  p.fields.from = "--from";
  p.fields.to = "--to";
  p.fields.from_text = from;
  p.fields.to_text = to;
  return p;
}

std::string PeriodListingOpening(const char* what, const Person& person, const CivilDate& from,
                                 const CivilDate& to, const Clock& clock, const std::string& more,
                                 const Settings& settings, const std::vector<std::string>& warnings,
                                 size_t events) {
  std::string s = fmt::format("{} to the natal chart of {}, {} to {}, on the clock of {}\n{}{}\n\n", what,
                              PersonTitle(person), ShowDate(from), ShowDate(to), clock.Name(), more,
                              SkySettingsLine(settings));
  for (const std::string& w : warnings) s += w + "\n";
  if (!warnings.empty()) s += "\n";
  if (events == 0) s += "(none)\n";
  return s;
}

}  // namespace host
