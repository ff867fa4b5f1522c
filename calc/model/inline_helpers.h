// The library's modcircle, todeg and torad, value for value, inlined for the hot paths of the
// ephemeris and the houses: the calls through the exported helpers cost more than the
// arithmetic. Not exported.
#ifndef ORBEXA_MODEL_INLINE_HELPERS_H
#define ORBEXA_MODEL_INLINE_HELPERS_H

#include "orbexa.h"

namespace orbexa {

// fmod by 360 is exact, so on [-360, 720) the remainder is x, x - 360 or (below 0) x itself,
// to which modcircle then adds 360.
inline double circle(double degrees) {
  if (degrees >= 0.0 && degrees < 360.0) return degrees;
  if (degrees >= 360.0 && degrees < 720.0) return degrees - 360.0;
  if (degrees < 0.0 && degrees > -360.0) return degrees + 360.0;
  return modcircle(degrees);  // far out, and NaN
}

// Times 180, then over pi; times pi, then over 180: the order of todeg and torad.
inline double to_degrees(double radians) { return radians * 180.0 / 3.141592653589793; }
inline double to_radians(double degrees) { return degrees * 3.141592653589793 / 180.0; }

}  // namespace orbexa

#endif
