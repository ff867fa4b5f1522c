// SPDX-License-Identifier: MIT
// The vernal-point and precession correction of the returns: the sidereal offset for the
// record's tcent (minus the ayanamsa, with the nutation terms), the degree of the vernal point
// within its sidereal sign, and the move of a target longitude by the precession between two
// instants.
#include "derived_internal.h"
#include "houses/frame_of_date.h"

namespace orbexa::derived {

void vernal_point(RADIX* r, bool sidereal, int16_t precess, double x, double* p, double* q) {
  const double t = r->tcent;
  r->sid_offset = orbexa::houses::sidereal_offset(t, orbexa::houses::mean_node(t));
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
