// The exported cusp members: the longitude for an oblique ascension under a pole (Topocentric)
// and one cusp of the Placidus semi-arc iteration. Neither yields; both work on the record they
// are given, not on the object's own.
#include <cmath>

#include "house_math.h"
#include "orbexa.h"

namespace orbexa::houses {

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
