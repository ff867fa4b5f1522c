// SPDX-License-Identifier: MIT
// The series of the lunar theory for processors with AVX2 and FMA: this file is built with
// those instructions allowed (calc/CMakeLists.txt) and is called only where the processor has
// them (model/wide_path.h).
#include "lunar_series.h"

namespace orbexa::ephemeris {

MoonSums moon_series_wide(const MoonArguments& a) { return series_of(a); }

void moon_of_three_wide(const double* jd, MoonArguments* a, MoonSums* out) {
  three_of(jd, a, out);
}

void moon_longitude_node_series_wide(const MoonArguments& a, const MoonArguments& b,
                                     MoonSums& sa, MoonSums& sb) {
  longitude_node_series_of(a, b, sa, sb);
}

}  // namespace orbexa::ephemeris
