// The vernal-point and precession correction of the returns: the sidereal offset for the
// record's tcent (minus the ayanamsa, with the nutation terms), the degree of the vernal point
// within its sidereal sign, and the move of a target longitude by the precession between two
// instants.
#include <cmath>

#include "derived_internal.h"

namespace orbexa::derived {

void vernal_point(RADIX* r, bool sidereal, int16_t precess, double x, double* p, double* q) {
  const double t = r->tcent;
  // Twice the Sun's mean longitude and the Moon's mean node, degrees.
  const double l2 = modcircle((259205536 * t + 2013816) / 3600);
  const double n = modcircle((7.5 * (t * t) - 6962911 * t + 933060) / 3600);
  // Arc-seconds: nutation terms, minus the general precession since 1900.
  const double s = 17.23 * std::sin(torad(n)) + 1.27 * std::sin(torad(l2)) - t * (1.11 * t + 5025.64);
  r->sid_offset = (s - 84038.27) / 3600;
  *q = r->sid_offset + 30;
  if (!sidereal) r->sid_offset = 0;
  if (precess == 1 && p != nullptr) *p = *p + (x - *q);
}

}  // namespace orbexa::derived

void SolRet::sid_prec(double x, double* p, double* q) {
  orbexa::derived::vernal_point(&radix, defaults.sidereal != 0, precess, x, p, q);
}

void LunRet::sid_prec(double x, double* p, double* q) {
  orbexa::derived::vernal_point(&radix, sidereal_flag != 0, precess, x, p, q);
}
