// SPDX-License-Identifier: MIT
// A line-by-line evaluation of the angles and the nine house systems as they are defined, with
// every factor evaluated where the definition names it, every cusp computed on its own and ten
// full rounds of the semi-arc iteration. The library's own evaluation is held to it.
#ifndef ORBEXA_HOUSES_TESTS_LITERAL_REFERENCE_H
#define ORBEXA_HOUSES_TESTS_LITERAL_REFERENCE_H

#include "orbexa.h"

namespace literal {

// tcent, obliq, sid_offset, ramc, asc, mc, vertex, eastpoint; returns the mean node.
double angles(RADIX& r, const DEFAULTS& d);

// cusp[1..13] by d.house_system; no fallback (NaN where Placidus or Koch is undefined).
void houses(RADIX& r, const DEFAULTS& d);

}  // namespace literal

#endif
