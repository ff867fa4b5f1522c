// SPDX-License-Identifier: MIT
// The end of the solar and lunar returns: the crossing interpolated to the target, moved to the
// local clock of the wanted zone, and written as a local date and clock time.
#include "derived_internal.h"

namespace orbexa::derived {

void write_return(RADIX* r, const Crossing& c, double target, double zone, char* ret_date,
                  char* ret_time) {
  if (!c.found) {
    ret_date[0] = '\0';
    ret_time[0] = '\0';
    return;
  }
  const double frac = crossing_fraction(c, target);
  r->jd = c.v - zone / 24 + (frac - 1) * c.step;
  orbexa::texts::write_date_time(r->jd, ret_date, 9, ret_time, 7);
}

}  // namespace orbexa::derived
