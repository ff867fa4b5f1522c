// SPDX-License-Identifier: MIT
// The meld chart of two people: every body at the midpoint of its two natal positions, the
// angles and houses of a chosen place at the time of day when the midheaven stands at the
// midpoint of the two natal midheavens, on the middle day of the two births.
#include <cmath>
#include <cstring>

#include "derived_internal.h"
#include "host_yield.h"

namespace orbexa::derived {

double circular_midpoint(double a, double b) {
  double mid = (a + b) / 2;
  if (std::fabs(a - b) > 180) mid = std::fmod(mid + 180, 360.0);
  return mid;
}

}  // namespace orbexa::derived

// Not the chart of a real moment: it has no birth date or time texts, only a day number and a
// universal time. The ascendant and midheaven entries come from the meld place; latitude,
// speed and retrograde flag of those two stay zero.
void RltMeld::calc_meld() {
  using orbexa::derived::circular_midpoint;
  std::memset(&result, 0, sizeof result);
  orbexa::derived::copy_meld_place(&result, *this);
  defaults.combined = 1;
  orbexa::derived::join_chart_names(result.name_txt, chart1.name_txt, chart2.name_txt);
  orbexa::derived::read_meld_place(&result);
  result.jd = INT((chart1.jd + chart2.jd) / 2);
  orbexa::derived::meld_angles(angles_part, &result, circular_midpoint(chart1.mc, chart2.mc));

  for (int i = 1; i <= 15; ++i) {
    orbexa::yield_to_host();
    if (i == BODY_ASC || i == BODY_MC) continue;
    result.lon[i] = circular_midpoint(chart1.lon[i], chart2.lon[i]);
    result.lat[i] = circular_midpoint(chart1.lat[i], chart2.lat[i]);
    result.speed[i] = (chart1.speed[i] + chart2.speed[i]) / 2;
    result.retro[i] = result.speed[i] < 0 ? 1 : 0;
  }
  result.date_txt[0] = '\0';
  result.time_txt[0] = '\0';
  result.chart_state = 2;
}
