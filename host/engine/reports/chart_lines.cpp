// SPDX-License-Identifier: MIT
// The lines that head a chart; see chart_lines.h.
#include "engine/reports/chart_lines.h"

#include <fmt/format.h>

namespace host {

std::string PersonTitle(const Person& p) {
  if (!p.name.empty() && !p.key.empty()) return fmt::format("{} ({})", p.name, p.key);
  if (!p.name.empty()) return p.name;
  if (!p.key.empty()) return p.key;
  return "Natal chart";
}

std::string BirthLine(const std::string& verb, const Person& p) {
  std::string s = fmt::format("{} {} {} {}", verb, ShowDate(p.date), ShowTime(p.time), ShowZone(p.zone));
  if (!p.place.empty()) s += " in " + p.place + (p.country.empty() ? "" : " (" + p.country + ")");
  s += fmt::format(", {} {}", ShowLongitude(p.lon), ShowLatitude(p.lat));
  return s;
}

std::string UniversalTimeLine(const RADIX& r) {
  UniversalMoment u = UniversalTimeOf(r.jd);
  return fmt::format("Universal time {} on {}, Julian day {:.6f}", ShowTime(u.time),
                     ShowDate(u.date), u.julian_day);
}

}  // namespace host
