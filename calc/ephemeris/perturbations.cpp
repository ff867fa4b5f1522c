// SPDX-License-Identifier: MIT
// Periodic corrections: the heliocentric longitude, latitude and radius vector of Jupiter to
// Pluto (a secular polynomial and a table of periodic terms, faded out outside two centuries
// around 1910), and the correction of the Sun's longitude (principal nutation terms,
// long-period terms, and the perturbations by Venus, Mars, Jupiter, Saturn and the Moon).
#include <cmath>

#include "orbexa.h"
#include "outer_corrections.h"
#include "planet_theory.h"

namespace orbexa::ephemeris {

// Secular parts s0, s1, s2 (s0 t^2 + s1 t + s2) of longitude, latitude (arcseconds) and
// radius (0.0001 AU).
const OuterCorrection kOuterCorrections[5] = {
    {{{169.1f, 505.6f, -849.9f}, {0.f, 0.f, 0.f}, {-0.5f, -0.2f, -3.8f}}, kJupiter},
    {{{-414.8f, -1259.5f, 2085.3f}, {-2.2f, -5.8f, 9.4f}, {3.2f, 12.1f, 143.8f}}, kSaturn},
    {{{-92.6f, -7.f, 3044.1f}, {8.1f, 2.6f, -1.3f}, {98.5f, -14.6f, 211.5f}}, kUranus},
    {{{0.f, 59.6f, -2033.8f}, {22.6f, -2.6f, -0.9f}, {0.f, -19.7f, 427.1f}}, kNeptune},
    {{{0.f, -297.7f, -171.2f}, {0.f, 134.6f, 3.8f}, {0.f, -184.7f, 748.3f}}, kPluto},
};

}  // namespace orbexa::ephemeris

namespace orbexa::ephemeris {

void outer_corrections(int k, double t, double out[3]) { outer_corrections_of(k, t, out); }

}  // namespace orbexa::ephemeris

// Correction of body k (6..10), component c (0 longitude and 1 latitude in radians, 2 radius
// in AU) at time t; 0 for the other bodies. Full from 1780 to 2040, faded out along a half
// cosine to zero at 1710 and 2110, zero beyond.
double PlanPos::pert(int16_t k, int16_t c, double t) {
  if (c < 0 || c > 2) return 0;
  double out[3];
  orbexa::ephemeris::outer_corrections(k, t, out);
  return out[c];
}

// Correction of the Sun's longitude at the object's t, radians. The arguments are not reduced.
double PlanPos::pertsun() {
  const double L = 4.890229 + 628.3319509 * t + 9.17e-08 * t * t;
  const double M = 6.265184 + 628.3019469 * t;
  const double V = 1.106 + 393.021 * t;
  const double Ma = 2.9 + 294.2463 * t;
  const double J = 3.8763 + 575.338484 * t;
  const double Sa = 3.38 + 606.978 * t;
  const double D = 6.228 + 7771.377863 * t;
  const double A = 5.28 + 8382.68985 * t;

  double s = -17.23 * std::sin(4.5231 - 33.7571 * t);  // nutation: node of the Moon
  s = s - 1.27 * std::sin(2 * L);                       // nutation: twice the Sun
  s = s + 6.4 * std::sin(0.35 * t + 4.04);
  s = s + 1.96 * std::sin(2.62 * t + 1);
  s = s + 0.27 * std::sin(2.1 * t + 0.6);
  s = s + 0.2 * std::sin(16 * t + 5.5);
  // Venus
  s = s + 4.84 * std::cos(V + 1.571);
  s = s + 5.53 * std::cos(2 * V + 1.573);
  s = s + 2.5 * std::cos(2 * V - M + 4.499);
  s = s + 1.56 * std::cos(3 * V - M + 1.361);
  s = s + 1.02 * std::cos(3 * V - 2 * M + 0.887);
  s = s + 0.67 * std::cos(3 * V + 4.72);
  s = s + 0.21 * std::cos(4 * V + 1.57);
  s = s + 0.15 * std::cos(5 * V - 3 * M + 0.6);
  s = s + 0.15 * std::cos(4 * V - 2 * M + 3.97);
  s = s + 0.14 * std::cos(4 * V - M + 1.38);
  // Mars
  s = s + 2.04 * std::cos(2 * Ma + 1.567);
  s = s + 1.77 * std::cos(2 * Ma - M + 5.345);
  s = s + 0.59 * std::cos(4 * Ma - 2 * M + 3.24);
  s = s + 0.5 * std::cos(4 * Ma - M + 5.55);
  s = s + 0.43 * std::cos(3 * Ma - M + 5.55);
  s = s + 0.2 * std::cos(5 * Ma - 2 * M + 3.24);
  // Jupiter
  s = s + 7.21 * std::cos(J + 1.59);
  s = s + 2.73 * std::cos(2 * J + 4.717);
  s = s + 2.6 * std::cos(J - M + 3.05);
  s = s + 1.61 * std::cos(2 * J - M + 5.107);
  s = s + 0.56 * std::cos(3 * J - M + 3.095);
  // Saturn
  s = s + 0.42 * std::cos(Sa + 1.58);
  s = s + 0.32 * std::cos(Sa - M + 4.52);
  // the Moon
  s = s + 6.45 * std::sin(D);
  s = s + 0.34 * std::cos(M);
  s = s + 0.42 * std::sin(D - A);
  return s * orbexa::ephemeris::kArcsecond;
}
