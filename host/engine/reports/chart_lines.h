// SPDX-License-Identifier: MIT
// The lines that head a chart, in the text report, the wheel and the web pages alike.
#ifndef HOST_ENGINE_REPORTS_CHART_LINES_H
#define HOST_ENGINE_REPORTS_CHART_LINES_H

#include <string>

#include "engine/model/birth_data.h"
#include "engine/model/chart_record.h"
#include "engine/model/day_numbers.h"
#include "orbexa.h"

namespace host {

// Title of a person's chart: "Name (KEY)", or what stands for it.
std::string PersonTitle(const Person& p);

// "Born 1995-03-21 14:30:00 UTC-03:00 in São Paulo (BR), 46°38'W 23°33'S"
std::string BirthLine(const std::string& verb, const Person& p);
// "Universal time 17:30:00 on 1995-03-21, Julian day 2449798.229167"
std::string UniversalTimeLine(const RADIX& r);

}  // namespace host

#endif
