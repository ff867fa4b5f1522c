// SPDX-License-Identifier: MIT
// The numerical constants the whole library shares, each written once. Not exported.
#ifndef ORBEXA_MODEL_CONSTANTS_H
#define ORBEXA_MODEL_CONSTANTS_H

namespace orbexa {

// pi as the nearest double; half and twice it are exact in binary.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = kPi / 2;  // 1.5707963267948966
inline constexpr double kTwoPi = 2 * kPi;   // 6.283185307179586

// Stands in for an exact zero that would leave a division or a direction undefined: a
// ten-millionth of a degree, in radians.
inline constexpr double kZeroSubstitute = 1.7453e-09;

// Radians per arcsecond, as both theories of the ephemeris write it.
inline constexpr double kArcsecond = 4.848136811e-06;

// The planet theory works with pi to twelve digits, not full double precision; its last
// digits depend on it.
inline constexpr double kTheoryPi = 3.14159265359;
inline constexpr double kTheoryTwoPi = 6.28318530718;

}  // namespace orbexa

#endif
