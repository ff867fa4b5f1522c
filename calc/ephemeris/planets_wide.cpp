// SPDX-License-Identifier: MIT
// The planet lanes for processors with AVX2 and FMA: this file is built with those
// instructions allowed (calc/CMakeLists.txt) and is called only where the processor has them
// (model/wide_path.h).
#include "planet_lanes.h"

namespace orbexa::ephemeris {

void compute_bodies_wide(PlanPos& p, Lanes<10>& b, Geocentric* geo) { bodies_of(p, b, geo); }
void compute_bodies_wide(PlanPos& p, Lanes<2>& b, Geocentric* geo) { bodies_of(p, b, geo); }

}  // namespace orbexa::ephemeris
