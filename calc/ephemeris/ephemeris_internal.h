// SPDX-License-Identifier: MIT
// Everything internal of the ephemeris, for its tests and benchmarks: the planet theory, the
// lunar theory and the fast arithmetic both evaluate with. Not exported.
#ifndef ORBEXA_EPHEMERIS_EPHEMERIS_INTERNAL_H
#define ORBEXA_EPHEMERIS_EPHEMERIS_INTERNAL_H

#include "lunar_theory.h"
#include "model/fast_arithmetic.h"
#include "planet_theory.h"

#endif  // ORBEXA_EPHEMERIS_EPHEMERIS_INTERNAL_H
