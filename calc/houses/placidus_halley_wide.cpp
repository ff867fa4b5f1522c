// SPDX-License-Identifier: MIT
// Halley's method on the Placidus condition for processors with AVX2 and FMA: this file is
// built with those instructions allowed (calc/CMakeLists.txt) and is called only where the
// processor has them (model/wide_path.h).
#include "placidus_halley.h"

namespace orbexa::houses {

bool halley_on_the_condition_wide(const PlacidusFrame& p, SemiArcLane* lane, int n) {
  return halley_on_the_condition(p, lane, n);
}

}  // namespace orbexa::houses
