// The two cusp kernels of the house systems: the longitude for an oblique ascension under a pole
// (Topocentric) and the Placidus semi-arc iteration. Neither yields; both work on the record
// they are given, not on the object's own.
#include <cmath>

#include "house_math.h"
#include "orbexa.h"

namespace orbexa::houses {

SemiArcFrame semi_arc_frame(double ramc, double obliq, double geolat) {
  return SemiArcFrame{ramc, ramc + kPi, std::tan(obliq), std::tan(geolat), std::cos(obliq)};
}

// The products keep the order sin rho * f * tan e * tan phi, so a prepared frame gives the same
// bits as evaluating every factor in every round. Once a round returns its own input the rest
// would repeat it exactly, so the loop may stop there without changing the result.
double semi_arc_cusp(const SemiArcFrame& frame, char f, double* rho, double divisor) {
  double r = *rho;
  for (int round = 0; round < 10; ++round) {
    // The diurnal semi-arc of the point with right ascension r when f = -1, the nocturnal one
    // when f = +1.
    const double a = std::acos(std::sin(r) * f * frame.tan_obliq * frame.tan_lat);
    const double next = f == 1 ? frame.ramc_plus_pi - a / divisor : frame.ramc + a / divisor;
    if (next == r) break;
    r = next;
  }
  *rho = r;
  double lambda = std::atan2(std::tan(r), frame.cos_obliq);
  if (lambda < 0.0) lambda += kPi;
  if (std::sin(r) < 0.0) lambda += kPi;
  return to_degrees(lambda);
}

double pole_cusp(double obliq, double theta, double pole) {
  const double m = std::atan(std::tan(pole) / std::cos(theta));
  double lambda = std::atan(std::cos(m) * std::tan(theta) / std::cos(m + obliq));
  if (lambda < 0.0) lambda += kPi;
  if (std::sin(theta) < 0.0) lambda += kPi;
  return lambda;
}

}  // namespace orbexa::houses

double Angles::func_1670(RADIX* r, double theta, double pole) {
  return orbexa::houses::pole_cusp(r->obliq, theta, pole);
}

double Angles::func_1770(RADIX* r, char f, double* rho, double divisor) {
  const orbexa::houses::SemiArcFrame frame =
      orbexa::houses::semi_arc_frame(r->ramc, r->obliq, r->geolat);
  double iterate = *rho;
  const double lambda = orbexa::houses::semi_arc_cusp(frame, f, &iterate, divisor);
  *rho = iterate;
  return lambda;
}
