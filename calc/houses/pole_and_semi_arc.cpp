// SPDX-License-Identifier: MIT
// The exported cusp members: the longitude for an oblique ascension under a pole (Topocentric)
// and one cusp of the Placidus semi-arc iteration. Neither yields; both work on the record they
// are given, not on the object's own.
#include <cmath>

#include "house_math.h"
#include "orbexa.h"

namespace orbexa::houses {

namespace {
// |cos theta| below which the cusp of a pole is taken from the form without the division: about
// 0.57 degrees either side of 90 and 270, where the first form is still within 2e-12 degrees.
constexpr double kPoleFormLimit = 0.01;
}  // namespace

// The oblique-ascension form divides by cos theta, which vanishes at theta = 90 and 270 degrees
// (the Topocentric frames with ramc a multiple of 30 degrees): there its rounding grows like
// 1e-16 / cos theta and reaches whole degrees at the exact frames. Multiplied through by
// cos M cos theta it becomes arctan(sin theta / (cos theta cos e - tan p sin e)), the same
// value everywhere, which near those frames takes over; elsewhere the first form stands.
double pole_cusp(double obliq, double theta, double pole) {
  const double cos_theta = std::cos(theta);
  if (std::fabs(cos_theta) < kPoleFormLimit) {
    const double y = std::sin(theta);
    const double x = cos_theta * std::cos(obliq) - std::tan(pole) * std::sin(obliq);
    return quotient_direction(y, x, y);
  }
  const double m = std::atan(std::tan(pole) / cos_theta);
  double lambda = std::atan(std::cos(m) * std::tan(theta) / std::cos(m + obliq));
  if (lambda < 0.0) lambda += kPi;
  if (std::sin(theta) < 0.0) lambda += kPi;
  return lambda;
}

}  // namespace orbexa::houses

double Angles::func_1670(RADIX* r, double theta, double pole) {
  return orbexa::houses::pole_cusp(r->obliq, theta, pole);
}

// The house table's kernel on one lane, in its literal rounds, from the record's own frame; rho
// comes back as the last iterate.
double Angles::func_1770(RADIX* r, char f, double* rho, double divisor) {
  const double ramc = r->ramc, obliq = r->obliq, geolat = r->geolat;
  orbexa::houses::PlacidusFrame frame{0, 0, std::tan(obliq), std::tan(geolat), std::cos(obliq)};
  frame.ramc = ramc;
  frame.ramc_plus_pi = ramc + orbexa::houses::kPi;
  orbexa::houses::SemiArcLane lane{static_cast<double>(f), divisor, 0, 0};
  lane.rho = *rho;
  const bool defined = orbexa::houses::placidus_semi_arcs(frame, &lane, 1, true);
  *rho = lane.rho;
  return defined ? lane.longitude : std::nan("");
}
