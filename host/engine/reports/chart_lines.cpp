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

UniversalMoment UniversalTimeOf(double jd) {
  double hours = 0;
  int16_t d = 0, m = 0, y = 0;
  from_julian(jd, &hours, &d, &m, &y);
  int secs = static_cast<int>(hours * 3600.0);  // from_julian adds half a second already
  if (secs >= 86400) secs = 86399;
  return UniversalMoment{CivilDate{d, m, y}, ClockTime{secs / 3600, secs / 60 % 60, secs % 60},
                         jd + 2415020.0};
}

double DayNumber(const CivilDate& date, const ClockTime& time, int zone_minutes_east) {
  double hours = time.hours + time.minutes / 60.0 + time.seconds / 3600.0 - zone_minutes_east / 60.0;
  return to_julian(hours, static_cast<int16_t>(date.day), static_cast<int16_t>(date.month),
                   static_cast<int16_t>(date.year));
}

std::string UniversalTimeLine(const RADIX& r) {
  UniversalMoment u = UniversalTimeOf(r.jd);
  return fmt::format("Universal time {} on {}, Julian day {:.6f}", ShowTime(u.time),
                     ShowDate(u.date), u.julian_day);
}

}  // namespace host
