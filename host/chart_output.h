// Printing a cast chart (text or JSON) and writing its wheel.
#ifndef HOST_CHART_OUTPUT_H
#define HOST_CHART_OUTPUT_H

#include <string>
#include <vector>

#include "chart_view.h"
#include "options.h"

namespace host {

// "Born 1995-03-21 14:30:00 UTC-03:00 in São Paulo (BR), 46°38'W 23°33'S"
std::string BirthLine(const std::string& verb, const Person& p);
// The universal time of a day number (RADIX.jd: the Julian day minus 2415020), to the second.
struct UniversalMoment {
  CivilDate date;
  ClockTime time;
  double julian_day = 0;  // the day number plus 2415020
};
UniversalMoment UniversalTimeOf(double day_number);
// The day number of a local clock time with its zone (minutes east of UTC), on the calendar of
// birth_data.h.
double DayNumber(const CivilDate& date, const ClockTime& time, int zone_minutes_east);

// "Universal time 17:30:00 on 1995-03-21, Julian day 2449798.229167"
std::string UniversalTimeLine(const RADIX& r);

// Fills the view's bodies and aspects (orbs from the settings file, kinds from --aspects), prints
// it and writes the wheels asked for.
void ShowChart(ChartView* view, const OutputFlags& out);

// The aspect settings of the settings file with --aspects applied; InputError for bad ones.
AspectSettings ChosenAspects(const OutputFlags& out);

// Writes the wheel files that `out` names (--svg, --png, --pdf); MachineError on failure.
void WriteWheels(const ChartView& view, const OutputFlags& out);

// Writes text to standard output, failing as a machine error when it cannot be written.
void Print(const std::string& text);

}  // namespace host

#endif
