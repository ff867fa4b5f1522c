// SPDX-License-Identifier: MIT
// The solar return: the instant near a start date at which the Sun comes back to its natal
// longitude, written as a local date and clock time in the zone of the record's zone_txt.
#include "derived_internal.h"
#include "host_yield.h"

using orbexa::derived::Crossing;

// One evaluation of the search: yield, then the sidereal time and offset and the Sun alone for
// the record's jd. The other bodies keep their values.
double SolRet::new_sun() {
  orbexa::yield_to_host();
  angles_part.ramc();
  planet_part.jdEE_t();
  planet_part.planpos(BODY_SUN);
  return radix.lon[BODY_SUN];
}

// The target is the natal Sun (with the sidereal offset of birth in a sidereal chart). After
// the wrap adjustment the Sun at the start date lies within 300 degrees of it: at or behind it,
// the search walks forward to the next crossing; ahead of it, back to the previous one. With
// `precess` 1 the target moves by the precession since birth before the interpolation.
void SolRet::solar_ret() {
  double target = 0;
  double birth_vernal = 0;
  sid_prec(0, &target, &birth_vernal);
  target = new_sun();

  int16_t day = 0, month = 0, year = 0;
  stod(start_date, &day, &month, &year);
  radix.jd = to_julian(0, day, month, year);

  auto evaluate = [this](double jd) {
    radix.jd = jd;
    return new_sun();
  };
  const double start = orbexa::derived::wrap_adjustment(radix.jd, target, 1.0, evaluate);
  const Crossing c = orbexa::derived::crossing_search(
      start, orbexa::derived::searchable_target(target), 1.0, 0.25, evaluate);

  double return_vernal = 0;
  sid_prec(birth_vernal, &target, &return_vernal);

  const double zone = orbexa::texts::read_zone(radix.zone_txt);
  radix.zone = zone;
  orbexa::derived::write_return(&radix, c, target, zone, ret_date, ret_time);
}
