// SPDX-License-Identifier: MIT
// Internal part of the whole-chart calculation (over the ephemeris and the houses, which the
// chart model below them knows nothing of) reached by the tests.
#ifndef ORBEXA_ASSEMBLY_CHART_ASSEMBLY_H
#define ORBEXA_ASSEMBLY_CHART_ASSEMBLY_H

namespace orbexa::assembly {

// Daily motion from the longitudes half a day after and half a day before, in degrees: the
// difference taken across 0 where the body passes it (above 180 reduced by 360, below -180
// increased by 360).
double daily_motion(double after, double before);

}  // namespace orbexa::assembly

#endif
