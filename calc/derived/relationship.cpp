// SPDX-License-Identifier: MIT
// The relationship chart of two people: a real chart for the moment midway between the two
// births at the place midway between the two birth places, written as birth texts and computed
// from them like any other chart.
#include <cmath>
#include <cstring>

#include "derived_internal.h"

namespace orbexa::derived {

// The texts keep whole minutes only: the chart is computed for the place and zone cut to
// whole minutes, and calcmap turns the local clock back into universal time with that zone.
void cast_mean_chart(RADIX* r, DEFAULTS* d, double latitude) {
  orbexa::texts::write_date_time(r->jd, r->date_txt, sizeof r->date_txt, r->time_txt,
                                 sizeof r->time_txt);
  orbexa::texts::write_zone(r->zone_txt, sizeof r->zone_txt, r->zone);
  orbexa::texts::write_latitude(r->lat_txt, sizeof r->lat_txt, latitude);
  orbexa::texts::write_longitude(r->lon_txt, sizeof r->lon_txt, r->geolon);
  calcmap(r, d);
  r->chart_state = 2;
}

}  // namespace orbexa::derived

namespace orbexa::derived {

void join_chart_names(char* out, const char* first, const char* second) {
  const size_t n1 = strnlen(first, 18);
  const size_t n2 = strnlen(second, 18);
  std::memcpy(out, first, n1);
  std::memcpy(out + n1, " & ", 3);
  std::memcpy(out + n1 + 3, second, n2);
  out[n1 + 3 + n2] = '\0';
}

double mean_place_longitude(const double* longitudes, int n) {
  double sum = 0, lowest = longitudes[0], highest = longitudes[0];
  for (int i = 0; i < n; ++i) {
    sum = sum + longitudes[i];
    lowest = std::fmin(lowest, longitudes[i]);
    highest = std::fmax(highest, longitudes[i]);
  }
  const double plain = sum / n;
  if (highest - lowest <= 180) return plain;
  double mean;
  if (n == 2) {
    mean = plain + 180;
  } else {
    double x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
      x += std::cos(torad(longitudes[i]));
      y += std::sin(torad(longitudes[i]));
    }
    if (std::hypot(x, y) < 1e-9 * n) return plain;
    mean = todeg(std::atan2(y, x));
  }
  if (mean > 180) mean -= 360;
  if (mean <= -180) mean += 360;
  return mean;
}

}  // namespace orbexa::derived

// Plain means of the zones and latitudes; the mean of the longitudes on the circle, so that
// places on either side of the 180-degree meridian meet there and not on the far side of the
// Earth; the mean instant moved to the local clock of the mean zone.
void RltMeld::calc_rltship() {
  defaults.combined = 1;
  std::memset(&result, 0, sizeof result);
  orbexa::derived::join_chart_names(result.name_txt, chart1.name_txt, chart2.name_txt);
  result.zone = (chart1.zone + chart2.zone) / 2;
  const double mean_geolat = (chart1.geolat + chart2.geolat) / 2;  // radians, as geolat is
  const double latitude = todeg(mean_geolat);
  result.geolat = mean_geolat;
  const double longitudes[2] = {chart1.geolon, chart2.geolon};
  result.geolon = orbexa::derived::mean_place_longitude(longitudes, 2);
  result.jd = (chart1.jd + chart2.jd) / 2 - result.zone / 24;
  orbexa::derived::cast_mean_chart(&result, &defaults, latitude);
}

