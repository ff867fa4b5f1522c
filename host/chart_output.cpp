// Printing charts; see chart_output.h.
#include "chart_output.h"

#include <cstdio>

#include <fmt/format.h>

#include "errors.h"
#include "json_report.h"
#include "settings.h"
#include "svg_wheel.h"
#include "text_report.h"
#include "wheel_render.h"

namespace host {

// Turns a cast chart into output. ShowChart puts the flags and aspect settings into the view, lets
// BuildView fill it, writes the wheel files and last prints JSON or text through Print, which
// flushes every time so that a failed write surfaces as a MachineError. The other functions turn
// clock times into day numbers and back, and word them for the reader.
void Print(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    throw MachineError("standard output cannot be written");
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
  // Keeps the time on the date from_julian gave: a full 24 hours would otherwise show as 24:00:00.
  if (secs >= 86400) secs = 86399;
  return UniversalMoment{CivilDate{d, m, y}, ClockTime{secs / 3600, secs / 60 % 60, secs % 60},
                         jd + 2415020.0};
}

double DayNumber(const CivilDate& date, const ClockTime& time, int zone_minutes_east) {
  // East is ahead of UTC, so the zone is subtracted: 14:30 at -180 minutes gives 14.5 + 3 = 17.5.
  // The sum may leave 0 to 24 (01:00 at +120 gives -1) and goes on with the local date unchanged.
  double hours = time.hours + time.minutes / 60.0 + time.seconds / 3600.0 - zone_minutes_east / 60.0;
  return to_julian(hours, static_cast<int16_t>(date.day), static_cast<int16_t>(date.month),
                   static_cast<int16_t>(date.year));
}

std::string UniversalTimeLine(const RADIX& r) {
  UniversalMoment u = UniversalTimeOf(r.jd);
  return fmt::format("Universal time {} on {}, Julian day {:.6f}", ShowTime(u.time),
                     ShowDate(u.date), u.julian_day);
}

AspectSettings ChosenAspects(const OutputFlags& out) {
  AspectSettings s = LoadSettings().aspects;
  if (!out.aspects.empty()) SelectAspects(out.aspects, "--aspects", &s);
  return s;
}

void WriteWheels(const ChartView& view, const OutputFlags& out) {
  if (!out.svg.empty()) WriteSvgWheel(view, out.svg);
  if (!out.png.empty()) WritePngWheel(view, out.png, out.size);
  if (!out.pdf.empty()) WritePdfWheel(view, out.pdf);
}

void ShowChart(ChartView* view, const OutputFlags& out) {
  view->local_space = out.local_space;
  view->prime_vertical = out.prime_vertical;
  view->aspect_settings = ChosenAspects(out);
  BuildView(view);
  // Wheels come before printing, so a wheel that fails leaves standard output empty.
  WriteWheels(*view, out);
  if (out.json) Print(ChartJson(*view).dump(2) + "\n");
  else Print(TextReport(*view));
}

}  // namespace host
