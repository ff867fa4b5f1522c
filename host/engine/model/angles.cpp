// SPDX-License-Identifier: MIT
// Differences of angles on the circle; see angles.h.
#include "engine/model/angles.h"

#include <cmath>

#include "orbexa.h"

namespace host {

double SignedSeparation(double lon_a, double lon_b) {
  // The remainder is exact; turning it by a whole circle only when it lies outside the half
  // turns keeps every difference already within them as it is, to the last bit.
  double d = std::fmod(lon_b - lon_a, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

double Separation(double lon_a, double lon_b) {
  const double d = modcircle(lon_b - lon_a);
  return d > 180.0 ? 360.0 - d : d;
}

}  // namespace host
