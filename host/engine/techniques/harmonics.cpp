// Harmonic charts; see harmonics.h.
#include "engine/techniques/harmonics.h"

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

}  // namespace host
