// SPDX-License-Identifier: MIT
// The planet theory written out body by body, with the library functions' sines and cosines
// and the half-angle form of the true anomaly, as a reference for the library's evaluation.
#ifndef ORBEXA_EPHEMERIS_TESTS_PLANETS_LITERAL_H
#define ORBEXA_EPHEMERIS_TESTS_PLANETS_LITERAL_H

#include "orbexa.h"

namespace planets_literal {

// The state planpos keeps between bodies.
struct Earth {
  double ex = 0, ey = 0, ez = 0, evx = 0, evy = 0;
};

// Correction of body k, component c at time t (the outer-planet tables).
double pert(int k, int c, double t);

// One body k (1, 3..10) at time t into r; sunpert as in the class.
void planpos(RADIX& r, Earth& earth, int k, double t, int sunpert);

}  // namespace planets_literal

#endif
