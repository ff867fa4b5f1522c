// SPDX-License-Identifier: MIT
// See natal_view.h.
#include "engine/chart/natal_view.h"

#include <utility>

#include "engine/reports/chart_lines.h"

namespace host {

ChartView NatalView(const Person& person, const BirthSource& source, const Chart& c) {
  ChartView view;
  view.kind = "natal";
  view.title = PersonTitle(person);
  view.lines = {BirthLine("Born", person)};
  for (std::string& line : SourceLines(source)) view.lines.push_back(std::move(line));
  view.lines.push_back(UniversalTimeLine(c.radix));
  view.person = person;
  view.chart = &c;
  return view;
}

}  // namespace host
