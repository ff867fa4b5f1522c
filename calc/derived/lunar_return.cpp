// The lunar return: the first instant after a start date at which the Moon comes back to its
// natal longitude, written as a local date and clock time in the zone of the record's zone_txt.
#include <cmath>

#include "derived_internal.h"
#include "host_yield.h"

using orbexa::derived::Crossing;

namespace {

// The coarse scan runs at most this many days, with the Moon's mean motion only.
constexpr int kScanDays = 31;

}  // namespace

// One evaluation of the search: yield, then the sidereal time and offset and the Moon for the
// record's jd.
double LunRet::new_moon() {
  orbexa::yield_to_host();
  angles_part.ramc();
  moon_part.calc_moon();
  return radix.lon[BODY_MOON];
}

// A day-by-day scan with the mean Moon brings the start within about a day of the return
// (the natal Moon less than 16 degrees ahead); the crossing search does the rest. The mean
// longitude is tropical, so for a sidereal chart the scan stops a little early and the search
// walks the remaining way.
void LunRet::lunar_ret() {
  double target = 0;
  double birth_vernal = 0;
  sid_prec(0, &target, &birth_vernal);
  const double natal_moon = new_moon();

  int16_t day = 0, month = 0, year = 0;
  stod(start_date, &day, &month, &year);
  radix.jd = to_julian(0, day, month, year);

  const double zone = orbexa::texts::read_zone(radix.zone_txt);
  radix.zone = zone;

  radix.jd = radix.jd - 0.5;
  for (int n = 0; n < kScanDays; ++n) {
    const double t = radix.jd + 0.5;
    const double mean = modcircle(13.1763965 * t + 270.4341639);
    const double d = natal_moon - mean;
    bool ahead;
    double gap;
    if (d > 0 && d < 180) {
      ahead = true;
      gap = d;
    } else if (d > -180 && d <= 0) {
      ahead = false;
      gap = -d;
    } else {
      ahead = d < 0;
      gap = 360 - std::fabs(d);
    }
    radix.jd = radix.jd + 1;
    if (ahead && gap < 16) break;
  }

  target = natal_moon;
  auto evaluate = [this](double jd) {
    radix.jd = jd;
    return new_moon();
  };
  const double start = orbexa::derived::wrap_adjustment(radix.jd, target, 0.25, evaluate);
  const Crossing c = orbexa::derived::crossing_search(
      start, orbexa::derived::searchable_target(target), 0.5, 0.125, evaluate);

  double return_vernal = 0;
  sid_prec(birth_vernal, &target, &return_vernal);
  orbexa::derived::write_return(&radix, c, target, zone, ret_date, ret_time);
}
