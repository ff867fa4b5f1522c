// SPDX-License-Identifier: MIT
// The series of the lunar theory. Each term is a coefficient times the sine of a small integer
// combination a l + b l' + c F + d D; the sines and cosines of the four arguments and of their
// multiples up to 4 give every such sine by the angle-addition rules, so a whole evaluation
// needs four sine-cosine pairs and three further sines instead of eighty-five sines. The
// tables are expanded at compile time: a multiplier of zero costs nothing, and the terms are
// still summed one by one in the order of the theory.
//
// Built twice with internal linkage: in moon_series.cpp for any processor and in
// moon_series_wide.cpp for processors with AVX2 and FMA. Not exported.
#ifndef ORBEXA_EPHEMERIS_LUNAR_SERIES_H
#define ORBEXA_EPHEMERIS_LUNAR_SERIES_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "lunar_theory.h"
#include "model/fast_trig.h"

namespace orbexa::ephemeris {

// The wide builds of moon_series, moon_of_three and moon_longitude_node_series.
MoonSums moon_series_wide(const MoonArguments& a);
void moon_of_three_wide(const double* jd, MoonArguments* a, MoonSums* out);
void moon_longitude_node_series_wide(const MoonArguments& a, const MoonArguments& b,
                                     MoonSums& sa, MoonSums& sb);

namespace {

enum TermKind : int8_t {
  kCombination,  // coefficient * sin(l_ * l + lp_ * l' + F_ * F + D_ * D)
  kSlowTerm,     // coefficient * sin(3.4 - 2.34 T)
  kNodeTerm,     // coefficient * sin(L0 - F), the node
};

struct Term {
  double coefficient;  // arcseconds
  int8_t l, lp, F, D;  // multipliers of the four arguments
  TermKind kind = kCombination;
};

// Moon longitude, 39 terms.
constexpr Term kLongitude[] = {
    {22640, 1, 0, 0, 0},   {-4586, 1, 0, 0, -2}, {2370, 0, 0, 0, 2},   {769, 2, 0, 0, 0},
    {-668, 0, 1, 0, 0},    {-412, 0, 0, 2, 0},   {-212, 2, 0, 0, -2},  {-206, 1, 1, 0, -2},
    {192, 1, 0, 0, 2},     {-165, 0, 1, 0, -2},  {148, 1, -1, 0, 0},   {-125, 0, 0, 0, 1},
    {-110, 1, 1, 0, 0},    {-55, 0, 0, 2, -2},   {-45, 1, 0, 2, 0},    {40, 1, 0, -2, 0},
    {-38, 1, 0, 0, -4},    {36, 3, 0, 0, 0},     {-31, 2, 0, 0, -4},   {28, 1, -1, 0, -2},
    {-24, 0, 1, 0, 2},     {19, 1, 0, 0, -1},    {18, 0, 1, 0, 1},     {15, 1, -1, 0, 2},
    {14, 0, 0, 0, 0, kSlowTerm},                 {14, 2, 0, 0, 2},     {14, 0, 0, 0, 4},
    {-13, 3, 0, 0, -2},    {10, 2, -1, 0, 0},    {-10, 0, 0, 0, 0, kNodeTerm},
    {9, 1, 0, -2, -2},     {-9, 2, 1, 0, -2},    {-8, 1, 0, 0, 1},     {-8, 0, 2, 0, -2},
    {-8, 2, 1, 0, 0},      {-7, 0, 2, 0, 0},     {-7, 1, 2, 0, -2},    {-6, 1, 0, -2, 2},
    {-6, 0, 0, 2, 2},
};

// Auxiliary series of the latitude argument, 17 terms (the fifth repeats the argument of the
// second with its own coefficient).
constexpr Term kLatitudeArgument[] = {
    {22609, 1, 0, 0, 0},  {-4578, 1, 0, 0, -2}, {2373, 0, 0, 0, 2},  {768, 2, 0, 0, 0},
    {193, 1, 0, 0, -2},   {-182, 1, 1, 0, -2},  {-165, 0, 1, 0, -2}, {-153, 2, 0, 0, -2},
    {-139, -1, 1, 0, 0},  {-127, 0, 1, 0, 0},   {-115, 1, 1, 0, 0},  {-113, 0, 0, 0, 1},
    {-85, -1, 0, 2, 0},   {-52, 0, 0, 2, -2},   {51, 3, 0, 0, 0},    {-39, 1, 0, 0, -4},
    {-34, 2, 0, 0, -4},
};

// Latitude after its leading term, 7 terms.
constexpr Term kLatitude[] = {
    {-526, 0, 0, 1, -2}, {44, 1, 0, 1, -2}, {-31, -1, 0, 1, 2}, {-23, 0, 1, 1, -2},
    {-11, 0, 1, 0, 2},   {-6, 1, 0, 1, -4}, {-6, 0, 0, 3, 0},
};

// True node minus mean node, 21 terms.
constexpr Term kNode[] = {
    {5392, 0, 0, 2, -2}, {-541, 0, 1, 0, 0},  {-442, 0, 0, 0, 2},  {423, 0, 0, 2, 0},
    {-291, 2, 0, -2, 0}, {221, 0, 1, 2, -2},  {-176, 1, 0, 0, -2}, {147, 1, 0, -2, 0},
    {-11, 0, 0, 4, -2},  {118, 1, 0, 0, 0},   {117, 0, 1, -2, 2},  {-71, 0, 0, 4, -4},
    {-63, 1, 0, 2, -2},  {-56, 1, 0, -2, 2},  {-54, 2, 0, 0, -2},  {30, 0, 1, 0, -2},
    {-17, 1, 0, 0, 2},   {15, 1, 0, 2, 0},    {14, 1, 0, 0, -1},   {-11, 0, 1, -2, 0},
    {-11, 1, 1, 0, -2},
};

// A value of the series: one double for one instant, or a pair of doubles for two instants
// side by side (every operation acts on each lane alone, so each lane has the bits of the
// one-instant evaluation).
using Pair = double __attribute__((vector_size(16)));

template <class V>
struct SinCos {
  V s, c;
};

template <class V>
inline SinCos<V> times(SinCos<V> a, SinCos<V> b) {
  return {a.s * b.c + a.c * b.s, a.c * b.c - a.s * b.s};
}

// Sines and cosines of 0..4 times each argument (0 l, 1 l', 2 F, 3 D).
template <class V>
struct Basis {
  V s[4][5], c[4][5];
  V slow, node;  // sin(3.4 - 2.34 T) and sin(L0 - F)
};

// The basis from the sines and cosines of l, l', F, D, the slow argument and L0 - F.
template <class V>
Basis<V> basis_of(const V sines[6], const V cosines[6]) {
  Basis<V> b;
  for (int k = 0; k < 4; ++k) {
    const V s1 = sines[k], c1 = cosines[k];
    const V s2 = 2 * s1 * c1, c2 = c1 * c1 - s1 * s1;
    b.s[k][0] = s1 - s1;  // 0 and 1 in every lane (the basis of the zero multiple)
    b.c[k][0] = b.s[k][0] + 1;
    b.s[k][1] = s1;
    b.c[k][1] = c1;
    b.s[k][2] = s2;
    b.c[k][2] = c2;
    b.s[k][3] = s2 * c1 + c2 * s1;
    b.c[k][3] = c2 * c1 - s2 * s1;
    b.s[k][4] = 2 * s2 * c2;
    b.c[k][4] = c2 * c2 - s2 * s2;
  }
  b.slow = sines[4];
  b.node = sines[5];
  return b;
}

inline void arguments_of(const MoonArguments& a, double out[6]) {
  out[0] = a.l;
  out[1] = a.lp;
  out[2] = a.F;
  out[3] = a.D;
  out[4] = 3.4 - 2.34 * a.T;
  out[5] = a.L0 - a.F;
}

inline Basis<double> make_basis(const MoonArguments& a) {
  double args[6], sines[6], cosines[6];
  arguments_of(a, args);
  sine_cosine_lanes<6>(args, sines, cosines);
  return basis_of<double>(sines, cosines);
}

// The bases of W instants side by side, instant i in lane i (V a vector of W doubles).
template <class V, int W>
inline Basis<V> make_basis_lanes(const MoonArguments* a) {
  static_assert(sizeof(V) == W * sizeof(double), "one lane per instant");
  double args[6 * W], sines[6 * W], cosines[6 * W];
  for (int i = 0; i < W; ++i) {
    double one[6];
    arguments_of(a[i], one);
    for (int k = 0; k < 6; ++k) args[W * k + i] = one[k];
  }
  sine_cosine_lanes<6 * W>(args, sines, cosines);
  V s[6], c[6];
  for (int k = 0; k < 6; ++k) {
    std::memcpy(&s[k], sines + W * k, sizeof s[k]);
    std::memcpy(&c[k], cosines + W * k, sizeof c[k]);
  }
  return basis_of<V>(s, c);
}

// The bases of two instants, lane 0 and lane 1.
inline Basis<Pair> make_basis(const MoonArguments& a, const MoonArguments& b) {
  const MoonArguments both[2] = {a, b};
  return make_basis_lanes<Pair, 2>(both);
}

template <int Base, int K, class V>
inline SinCos<V> factor(const Basis<V>& b) {
  static_assert(K >= -4 && K <= 4, "multiples up to 4");
  if constexpr (K >= 0)
    return {b.s[Base][K], b.c[Base][K]};
  else
    return {-b.s[Base][-K], b.c[Base][-K]};
}

// acc times the factor of argument Base, or the factor alone when nothing came before.
template <int Base, int K, bool Started, class V>
inline SinCos<V> step(SinCos<V> acc, const Basis<V>& b) {
  if constexpr (K == 0)
    return acc;
  else if constexpr (Started)
    return times(acc, factor<Base, K>(b));
  else
    return factor<Base, K>(b);
}

template <const auto& Table, std::size_t I, class V>
inline V term_sine(const Basis<V>& b) {
  constexpr Term t = Table[I];
  if constexpr (t.kind == kSlowTerm) {
    return b.slow;
  } else if constexpr (t.kind == kNodeTerm) {
    return b.node;
  } else {
    static_assert(t.l != 0 || t.lp != 0 || t.F != 0 || t.D != 0, "a combination");
    constexpr bool after_l = t.l != 0;
    constexpr bool after_lp = after_l || t.lp != 0;
    constexpr bool after_F = after_lp || t.F != 0;
    SinCos<V> acc{};  // replaced by the first factor
    acc = step<0, t.l, false>(acc, b);
    acc = step<1, t.lp, after_l>(acc, b);
    acc = step<2, t.F, after_lp>(acc, b);
    acc = step<3, t.D, after_F>(acc, b);
    return acc.s;
  }
}

// start + the terms of Table, added one at a time in table order.
template <const auto& Table, class V, std::size_t... I>
inline V add_terms(V start, const Basis<V>& b, std::index_sequence<I...>) {
  V sum = start;
  ((sum = sum + Table[I].coefficient * term_sine<Table, I>(b)), ...);
  return sum;
}

template <const auto& Table, class V>
inline V add_terms(V start, const Basis<V>& b) {
  constexpr std::size_t n = sizeof(Table) / sizeof(Table[0]);
  return add_terms<Table>(start, b, std::make_index_sequence<n>{});
}


inline void longitude_node_series_of(const MoonArguments& a, const MoonArguments& b,
                                    MoonSums& sa, MoonSums& sb) {
  const Basis<Pair> basis = make_basis(a, b);
  const Pair zero = {0.0, 0.0};
  const Pair s1 = add_terms<kLongitude>(zero, basis);
  const Pair s4 = add_terms<kNode>(zero, basis);
  sa = MoonSums{s1[0], 0.0, 0.0, s4[0]};
  sb = MoonSums{s1[1], 0.0, 0.0, s4[1]};
}

// Every sum of W instants side by side (V a vector of W doubles, W even), each lane the very
// value series_of gives its instant.
template <class V, int W>
inline void series_lanes(const MoonArguments* a, MoonSums* out) {
  const Basis<V> b = make_basis_lanes<V, W>(a);
  const V zero = b.s[0][0];
  const V s1 = add_terms<kLongitude>(zero, b);
  const V s2 = add_terms<kLatitudeArgument>(zero, b);
  // The latitude argument stays within a few turns, where the lanes' sine is sine's.
  double x[W], sines[W], cosines[W];
  for (int i = 0; i < W; ++i) x[i] = a[i].F + s2[i] * kArcsecond;
  sine_cosine_lanes<W>(x, sines, cosines);
  V start;
  std::memcpy(&start, sines, sizeof start);
  const V s3 = add_terms<kLatitude>(18520 * start, b);
  const V s4 = add_terms<kNode>(zero, b);
  for (int i = 0; i < W; ++i) out[i] = MoonSums{s1[i], s2[i], s3[i], s4[i]};
}

// The arguments and every sum of three instants, a[i] and out[i] of jd[i]: four lanes where the
// build has them (the last repeating the third instant), else two pairs.
inline void three_of(const double* jd, MoonArguments* a, MoonSums* out) {
  const double four_jd[4] = {jd[0], jd[1], jd[2], jd[2]};
  MoonArguments four[4];
  moon_arguments_lanes<4>(four_jd, four);
  for (int i = 0; i < 3; ++i) a[i] = four[i];
#if defined(__AVX2__)
  MoonSums sums[4];
  series_lanes<orbexa::trig_detail::Quad, 4>(four, sums);
  for (int i = 0; i < 3; ++i) out[i] = sums[i];
#else
  series_lanes<Pair, 2>(four, out);
  MoonSums sums[2];
  series_lanes<Pair, 2>(four + 2, sums);
  out[2] = sums[0];
#endif
}

inline MoonSums series_of(const MoonArguments& a) {
  const Basis<double> b = make_basis(a);
  MoonSums s;
  s.s1 = add_terms<kLongitude>(0.0, b);
  s.s2 = add_terms<kLatitudeArgument>(0.0, b);
  s.s3 = add_terms<kLatitude>(18520 * sine(a.F + s.s2 * kArcsecond), b);
  s.s4 = add_terms<kNode>(0.0, b);
  return s;
}

}  // namespace

}  // namespace orbexa::ephemeris

#endif  // ORBEXA_EPHEMERIS_LUNAR_SERIES_H
