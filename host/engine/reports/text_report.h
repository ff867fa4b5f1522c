// SPDX-License-Identifier: MIT
// A chart as text for the terminal.
#ifndef HOST_TEXT_REPORT_H
#define HOST_TEXT_REPORT_H

#include <string>

#include "engine/chart/chart_view.h"

namespace host {

std::string TextReport(const ChartView& view);

// What chart `c` was cast with (SettingsTitle) and the warnings of the theory's windows, a line
// each: the lines under a chart's title, and under the title of what is read from a chart.
std::string SettingsLines(const Chart& c);

}  // namespace host

#endif
