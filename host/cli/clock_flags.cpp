// SPDX-License-Identifier: MIT
// The clock flags; see clock_flags.h.
#include "cli/clock_flags.h"

#include "engine/model/birth_data.h"
#include "engine/text/errors.h"
#include "engine/zones/time_zone.h"

namespace host {

void ClockFlags::Add(CLI::App* cmd) {
  cmd->add_option("--zone", zone,
                  "Show instants at this fixed offset from UTC, east positive (-3, +5:30)");
  cmd->add_option("--tz", tz,
                  "Show instants in this IANA time zone (Europe/Lisbon), with the offset in force "
                  "at each instant");
}

Clock ClockFlags::ToClock(const Person& person) const {
  if (zone && tz) throw InputError("--tz: give --zone or --tz, not both");
  if (tz) return Clock::Zone(TimeZone::Find("--tz", *tz));
  if (zone) return Clock::Fixed(ParseZone("--zone", *zone));
  return BirthPlaceClock(person);
}

}  // namespace host
