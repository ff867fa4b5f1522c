// SPDX-License-Identifier: MIT
// A chart as text for the terminal.
#ifndef HOST_TEXT_REPORT_H
#define HOST_TEXT_REPORT_H

#include <string>

#include "engine/chart/chart_view.h"

namespace host {

std::string TextReport(const ChartView& view);

}  // namespace host

#endif
