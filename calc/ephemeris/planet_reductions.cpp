// SPDX-License-Identifier: MIT
// Reductions and angle forms of the planet theory: floor, reduction to one turn and to the
// half turn either side of zero, rounding, binary angles and minutes of arc, and the polar
// angle of a plane vector. All with the theory's twelve-digit pi.
#include <cmath>

#include "planet_theory.h"
#include "orbexa.h"

using orbexa::ephemeris::kPi;
using orbexa::ephemeris::kTwoPi;

double PlanPos::intg(double x) { return std::floor(x); }

double PlanPos::modulus(double x, double m) { return orbexa::ephemeris::reduce(x, m); }

// [0, 2 pi).
double PlanPos::moc(double x) { return modulus(x, kTwoPi); }

// [-pi, pi).
double PlanPos::mic(double x) { return modulus(x + kPi, kTwoPi) - kPi; }

// Nearest integer, halves away from zero.
int16_t PlanPos::round(double x) {
  return static_cast<int16_t>(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

// Binary angle, 65536 units per circle. An angle within half a unit below the full circle
// gives 0, not 65536. Values from 32768 on come back as negative 16-bit numbers (the same
// bits, as the interface is 16-bit).
int16_t PlanPos::intang(double x) {
  const double y = moc(x) / 9.5873799243e-05 + 0.5;
  if (std::fabs(y) >= 65536.0) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(std::trunc(y)));
}

// Minutes of arc 0..21599 of a binary angle; a value that rounds to 21600 gives 0.
int16_t PlanPos::itom(int16_t n) {
  const double u = static_cast<uint16_t>(n);
  return static_cast<int16_t>(round(u * 21600.0 / 65536.0) % 21600);
}

// Replaces x by the polar angle of (x, y) in [0, 2 pi); y is left as it is.
void PlanPos::rtp(double* x, double* y) { *x = orbexa::ephemeris::polar_angle(*x, *y); }
