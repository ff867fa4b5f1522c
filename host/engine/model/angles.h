// SPDX-License-Identifier: MIT
// Differences of angles on the circle, over the library's reduction to one turn (`modcircle`,
// which the host calls wherever it reduces an angle): one convention at the boundary for every
// caller, the half turn counted as ahead.
#ifndef HOST_ENGINE_MODEL_ANGLES_H
#define HOST_ENGINE_MODEL_ANGLES_H

namespace host {

// Given: two longitudes in degrees (any finite values). Returned: how far lon_b lies ahead of
// lon_a along the circle, degrees in (-180, 180] (negative: behind; exactly opposite: +180).
// The zero-crossing form for root searches: an aspect of angle A is exact where this equals +A
// or -A.
double SignedSeparation(double lon_a, double lon_b);

// Given: two longitudes in degrees (any finite values). Returned: their angular distance,
// degrees in [0, 180].
double Separation(double lon_a, double lon_b);

}  // namespace host

#endif
