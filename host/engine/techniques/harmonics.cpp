// Harmonic charts; see harmonics.h.
#include "engine/techniques/harmonics.h"

#include <fmt/format.h>

#include "engine/text/errors.h"

namespace host {

double HarmonicLongitude(double lon, int n) { return modcircle(modcircle(lon) * n); }

void MakeHarmonic(RADIX* r, int n) {
  if (n == 1) return;
  for (int k = 1; k <= 15; ++k) {
    r->lon[k] = HarmonicLongitude(r->lon[k], n);
    r->speed[k] = r->speed[k] * n;
  }
  r->asc = HarmonicLongitude(r->asc, n);
  r->mc = HarmonicLongitude(r->mc, n);
  r->vertex = HarmonicLongitude(r->vertex, n);
  r->eastpoint = HarmonicLongitude(r->eastpoint, n);
  const double asc = r->asc;
  for (int k = 1; k <= 13; ++k) r->cusp[k] = modcircle(asc + 30.0 * (k - 1));
}

void CheckHarmonic(const std::string& field, int n) {
  if (n < 1 || n > kMostHarmonic)
    throw InputError(fmt::format("{}: '{}' is not a harmonic from 1 to {}", field, n, kMostHarmonic));
}

void MakeHarmonicChart(Chart* chart, ChartView* view, int n) {
  if (n == 1) return;
  MakeHarmonic(&chart->radix, n);
  chart->houses_fell_back = false;
  view->kind = "harmonic";
  view->harmonic = n;
  view->title = fmt::format("Harmonic {} chart of {}", n, view->title);
  view->lines.insert(view->lines.begin() + (view->lines.empty() ? 0 : 1),
                     fmt::format("Every longitude times {}; equal houses from the harmonic ascendant", n));
}

}  // namespace host
