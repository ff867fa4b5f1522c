// SPDX-License-Identifier: MIT
// The view of a natal chart as every front end shows it: its kind, title and header lines.
#ifndef HOST_NATAL_VIEW_H
#define HOST_NATAL_VIEW_H

#include "engine/chart/chart_view.h"
#include "engine/places/placed_person.h"

namespace host {

// Given: the person, where their coordinates and offset came from (empty for a person of the
// table), and their chart, cast. Returned: a view of kind "natal" titled PersonTitle, with the
// lines "Born ...", those of the source (SourceLines) and the universal time; `chart` points at
// `c`, which must outlive the view. Bodies and aspects are not built (BuildView).
ChartView NatalView(const Person& person, const BirthSource& source, const Chart& c);

}  // namespace host

#endif
