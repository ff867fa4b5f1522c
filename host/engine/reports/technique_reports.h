// SPDX-License-Identifier: MIT
// Midpoints, profections and lots as text and JSON, for the command line and the pages alike.
#ifndef HOST_ENGINE_REPORTS_TECHNIQUE_REPORTS_H
#define HOST_ENGINE_REPORTS_TECHNIQUE_REPORTS_H

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/chart/chart_cast.h"
#include "engine/model/chart_record.h"
#include "engine/techniques/lots.h"
#include "engine/techniques/midpoints.h"
#include "engine/techniques/profections.h"
#include "orbexa.h"

namespace host {

// "Sun/Moon"
std::string MidpointName(const Midpoint& m);

// The midpoints of `list` (cast from `natal`, within `orb`): the 360 and 90 degree lists and
// the contacts; the JSON names what `natal` was cast with (ChartSettingsJson) and its warnings.
std::string MidpointsText(const MidpointList& list, double orb);
nlohmann::json MidpointsJson(const MidpointList& list, double orb, const Person& person,
                             const Chart& natal);

// The opening lines of the profections' listing, without their ends of line: the date and the
// age, then the natal ascendant and the rules of the technique.
std::vector<std::string> ProfectionsHeading(const Profection& p, const RADIX& natal,
                                            const CivilDate& date);
// The profections of `p` at `date` for the natal chart `natal` (the JSON with its settings and
// warnings, as MidpointsJson).
std::string ProfectionsText(const Profection& p, const RADIX& natal, const CivilDate& date);
nlohmann::json ProfectionsJson(const Profection& p, const Chart& natal, const CivilDate& date,
                               const Person& person);

// The lots of chart `r`, each with its house among the chart's cusps.
std::string LotsText(const std::vector<Lot>& lots, const RADIX& r);
nlohmann::json LotsJson(const std::vector<Lot>& lots, const RADIX& r);

}  // namespace host

#endif
