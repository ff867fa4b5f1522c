// SPDX-License-Identifier: MIT
// The series of the lunar theory (lunar_series.h), on the build of the processor.
#include "lunar_series.h"
#include "model/wide_path.h"

namespace orbexa::ephemeris {

void moon_longitude_node_series(const MoonArguments& a, const MoonArguments& b, MoonSums& sa,
                                MoonSums& sb) {
  if (orbexa::wide_path())
    moon_longitude_node_series_wide(a, b, sa, sb);
  else
    longitude_node_series_of(a, b, sa, sb);
}

MoonSums moon_series(const MoonArguments& a) {
  return orbexa::wide_path() ? moon_series_wide(a) : series_of(a);
}

void moon_of_three(const double* jd, MoonArguments* a, MoonSums* out) {
  if (orbexa::wide_path())
    moon_of_three_wide(jd, a, out);
  else
    three_of(jd, a, out);
}

}  // namespace orbexa::ephemeris
