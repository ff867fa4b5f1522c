// SPDX-License-Identifier: MIT
// The lunar theory's constants, fundamental arguments and series sums, and the Moon and node
// longitudes the daily motions need, shared by its files and reached by its tests. Not
// exported.
#ifndef ORBEXA_EPHEMERIS_LUNAR_THEORY_H
#define ORBEXA_EPHEMERIS_LUNAR_THEORY_H

#include "model/fast_arithmetic.h"
#include "orbexa.h"

namespace orbexa::ephemeris {

using orbexa::circle;
using orbexa::reduce;
using orbexa::reduce_positive;
using orbexa::remainder_360;
using orbexa::to_degrees;

// The lunar theory reduces with full-precision 2 pi and converts degrees with its own constant.
constexpr double kMoonTwoPi = orbexa::kTwoPi;
constexpr double kMoonDegree = 0.01745329252;

using orbexa::kArcsecond;

// The fundamental arguments of the lunar theory at day number jd, radians. F, l and D are
// differences of reduced values and stay unreduced.
struct MoonArguments {
  double T;   // Julian centuries from 1900 January 1, 0h
  double L0;  // mean longitude of the Moon
  double N;   // mean longitude of the ascending node
  double F;   // argument of latitude
  double l;   // mean anomaly of the Moon
  double lp;  // mean anomaly of the Sun
  double D;   // mean elongation
};
MoonArguments moon_arguments(double jd);

// The parts of moon_arguments: T of day number jd, the five mean angles before their reduction
// to [0, 2 pi) (L0, N, L0 - l, l', L0 - D), and the arguments from the reduced angles.
inline double moon_centuries(double jd) { return (jd - 0.5) / 36525; }

inline void moon_mean_angles(double T, double x[5]) {
  x[0] = 4.83495 + 8399.70914 * T - 0.00002 * T * T;
  x[1] = 4.52314 - 33.75715 * T + 0.000036 * T * T;
  x[2] = 5.8362 + 71.01804 * T + 0.00018 * T * T;
  x[3] = 6.266 + 628.302 * T;
  x[4] = 4.8901 + 628.332 * T - 0.000042 * T * T;
}

inline MoonArguments moon_arguments_of(double T, const double reduced[5]) {
  MoonArguments a;
  a.T = T;
  a.L0 = reduced[0];
  a.N = reduced[1];
  a.F = a.L0 - a.N;
  a.l = a.L0 - reduced[2];
  a.lp = reduced[3];
  a.D = a.L0 - reduced[4];
  return a;
}

// moon_arguments of W day numbers at once (W even), out[i] of jd[i], the same values (the
// lanes' reduction is reduce_positive's value for value).
template <int W>
inline void moon_arguments_lanes(const double* jd, MoonArguments* out) {
  double T[W], x[5][W], reduced[5][W];
  for (int i = 0; i < W; ++i) {
    double one[5];
    T[i] = moon_centuries(jd[i]);
    moon_mean_angles(T[i], one);
    for (int k = 0; k < 5; ++k) x[k][i] = one[k];
  }
  for (int k = 0; k < 5; ++k) orbexa::reduce_positive_lanes<W>(x[k], kMoonTwoPi, reduced[k]);
  for (int i = 0; i < W; ++i) {
    const double one[5] = {reduced[0][i], reduced[1][i], reduced[2][i], reduced[3][i],
                           reduced[4][i]};
    out[i] = moon_arguments_of(T[i], one);
  }
}

// The four sums of the lunar theory, arcseconds: s1 the longitude series, s2 the auxiliary
// series of the latitude argument, s3 the latitude (leading term and its series), s4 the true
// node minus the mean node. Every sine of an integer combination of l, l', F and D comes from
// the sines and cosines of the four arguments by the angle-addition rules; the terms are summed
// in the order of the theory.
struct MoonSums {
  double s1, s2, s3, s4;
};
MoonSums moon_series(const MoonArguments& a);

// moon_arguments and moon_series of three day numbers at once: a[i] and out[i] of jd[i], the
// same values.
void moon_of_three(const double* jd, MoonArguments* a, MoonSums* out);

// s1 and s4 alone (s2 and s3 left 0) of two instants at once, the same values as moon_series
// gives them: what the daily motions of the Moon and the node need.
void moon_longitude_node_series(const MoonArguments& a, const MoonArguments& b, MoonSums& sa,
                                MoonSums& sb);

// The Moon's and the node's longitudes, degrees, at day numbers jd_a and jd_b, as calc_moon
// writes them into lon[2] and lon[11] (with the sidereal offset when it is not 0; the mean
// node when mean_node is not 0).
struct MoonAndNode {
  double moon, node;
};
void moon_and_node(double jd_a, double jd_b, double sid_offset, unsigned char mean_node,
                   MoonAndNode& at_a, MoonAndNode& at_b);

// The Moon step of a whole chart: what MoonPos::calc_moon writes at the record's jd (the Moon,
// the node by mean_node, the part of fortune, the copies of the angles, the south node; it
// reads sid_offset, asc, mc and the Sun's lon[1]), and the longitudes at_after and at_before
// of the Moon and the node at jd + 0.5 and (jd + 0.5) - 1, as moon_and_node gives them: the
// series of the three instants in one pass.
void chart_moon(RADIX& r, unsigned char mean_node, MoonAndNode& at_after, MoonAndNode& at_before);

}  // namespace orbexa::ephemeris

#endif  // ORBEXA_EPHEMERIS_LUNAR_THEORY_H
