// SPDX-License-Identifier: MIT
// The periodic corrections of Jupiter to Pluto: the tables of periodic terms and their
// evaluation, with internal linkage, so that the planet lanes built for AVX2 and FMA take their
// own build of it (planet_lanes.h). Not exported.
#ifndef ORBEXA_EPHEMERIS_OUTER_CORRECTIONS_H
#define ORBEXA_EPHEMERIS_OUTER_CORRECTIONS_H

#include <cmath>
#include <cstddef>
#include <utility>

#include "model/fast_trig.h"
#include "planet_theory.h"

namespace orbexa::ephemeris {

namespace {

// Periodic records (A arcseconds or 0.0001 AU, f radians per Julian century, p radians) of
// A sin(f t - p); record 0 holds the term counts of longitude, latitude and radius.
constexpr float kJupiter[][3] = {
    {16, 0, 2},
    // longitude
    {197.4f, 63.4009f, 4.1518f}, {128.3f, 51.9441f, 6.1502f}, {122.5f, 10.2474f, 2.174f},
    {83.9f, 41.9482f, 3.441f}, {77.6f, 31.5692f, 0.5031f}, {25.3f, 54.5981f, 3.3047f},
    {17.7f, 20.6698f, 5.4193f}, {15.8f, 61.7729f, 3.9419f}, {23.6f, 2.87f, 0.4192f},
    {15.6f, 73.6922f, 0.8073f}, {18.1f, 94.8716f, 4.9227f}, {12.f, 116.3829f, 0.1893f},
    {11.1f, 64.8229f, 1.164f}, {9.2f, 104.9286f, 2.0322f}, {8.4f, 49.9369f, 2.7671f},
    {6.9f, 11.1285f, 3.6367f},
    // radius
    {27.9f, 63.3847f, 5.7078f}, {16.f, 51.9441f, 1.43f},
};

constexpr float kSaturn[][3] = {
    {16, 5, 2},
    // longitude
    {747.6f, 20.6034f, 2.7143f}, {365.6f, 10.2712f, 5.3969f}, {118.9f, 22.6111f, 1.0773f},
    {71.1f, 2.8977f, 3.5324f}, {50.1f, 19.7834f, 3.7952f}, {30.4f, 31.7864f, 2.5648f},
    {30.f, 41.9617f, 5.2289f}, {26.7f, 11.1874f, 0.2425f}, {24.9f, 9.0779f, 4.4729f},
    {32.2f, 63.3294f, 1.0491f}, {17.1f, 27.5801f, 2.3741f}, {16.5f, 5.2163f, 0.2399f},
    {14.6f, 24.1548f, 4.9535f}, {14.f, 21.4596f, 2.9528f}, {9.f, 53.1228f, 4.1254f},
    {7.f, 18.1848f, 5.8782f},
    // latitude
    {75.3f, 21.0551f, 2.2154f}, {42.8f, 22.7392f, 1.0069f}, {23.4f, 19.803f, 3.5259f},
    {17.7f, 42.0219f, 6.1064f}, {9.3f, 31.9479f, 2.6066f},
    // radius
    {177.f, 20.512f, 4.3254f}, {79.7f, 31.6163f, 2.1018f},
};

constexpr float kUranus[][3] = {
    {7, 1, 1},
    // longitude
    {619.9f, 7.395f, 0.9271f}, {59.8f, 3.9806f, 2.7097f}, {52.1f, 45.5108f, 3.2202f},
    {35.f, 9.1864f, 5.1809f}, {38.2f, 6.3255f, 1.5215f}, {25.4f, 11.4791f, 1.8719f},
    {21.7f, 15.0947f, 5.6268f},
    // latitude
    {40.9f, 7.4362f, 1.6994f},
    // radius
    {275.3f, 7.0105f, 2.416f},
};

constexpr float kNeptune[][3] = {
    {4, 1, 0},
    // longitude
    {288.7f, 3.4439f, 0.1681f}, {35.3f, 5.2137f, 0.2375f}, {34.2f, 49.0863f, 0.4828f},
    {18.7f, 17.7084f, 6.188f},
    // latitude
    {56.6f, 4.142f, 2.4115f},
};

constexpr float kPluto[][3] = {
    {10, 4, 0},
    // longitude
    {428.8f, 3.1071f, 0.0496f}, {125.2f, 5.4618f, 2.5273f}, {33.3f, 9.1345f, 5.206f},
    {26.3f, 50.4694f, 0.638f}, {15.5f, 18.9306f, 0.2856f}, {15.5f, 12.1262f, 1.2802f},
    {14.f, 6.7392f, 3.6162f}, {9.1f, 47.8212f, 4.5424f}, {11.9f, 2.8442f, 6.1097f},
    {9.5f, 15.0714f, 3.9958f},
    // latitude
    {74.2f, 2.6844f, 2.4298f}, {43.7f, 5.7941f, 6.2825f}, {27.2f, 8.5059f, 2.5498f},
    {13.6f, 10.5966f, 4.9333f},
};


// The periodic terms of one body as three columns of doubles (amplitude, frequency, phase),
// converted once at compile time: each float widens to the double the arithmetic would make of
// it anyway, so the arguments and sums keep their bits, and the argument loop runs two lanes at
// a time without conversions. Lanes is the term count rounded up to even; the spare lane has
// amplitude, frequency and phase 0 and is never summed.
template <int Lanes>
struct Columns {
  double amplitude[Lanes] = {};
  double frequency[Lanes] = {};
  double phase[Lanes] = {};
  int count[3] = {};
};

template <int Terms, const auto& Records>
constexpr Columns<(Terms + 1) / 2 * 2> columns_of() {
  Columns<(Terms + 1) / 2 * 2> c;
  for (int j = 0; j < Terms; ++j) {
    c.amplitude[j] = Records[j + 1][0];
    c.frequency[j] = Records[j + 1][1];
    c.phase[j] = Records[j + 1][2];
  }
  for (int k = 0; k < 3; ++k) c.count[k] = static_cast<int>(Records[0][k]);
  return c;
}

constexpr auto kJupiterColumns = columns_of<16 + 0 + 2, kJupiter>();
constexpr auto kSaturnColumns = columns_of<16 + 5 + 2, kSaturn>();
constexpr auto kUranusColumns = columns_of<7 + 1 + 1, kUranus>();
constexpr auto kNeptuneColumns = columns_of<4 + 1 + 0, kNeptune>();
constexpr auto kPlutoColumns = columns_of<10 + 4 + 0, kPluto>();

// The lanes of a body's columns.
template <int Lanes>
constexpr int lanes_of(const Columns<Lanes>&) {
  return Lanes;
}

// The periodic terms of the five bodies one after the other (each body's terms rounded up to
// even, as in its own columns), for the sines of all of them in one pass.
struct AllColumns {
  static constexpr int kBodies = 5;
  static constexpr int kLanes = lanes_of(kJupiterColumns) + lanes_of(kSaturnColumns) +
                                lanes_of(kUranusColumns) + lanes_of(kNeptuneColumns) +
                                lanes_of(kPlutoColumns);
  double amplitude[kLanes] = {};
  double frequency[kLanes] = {};
  double phase[kLanes] = {};
  int start[kBodies] = {};
  int count[kBodies][3] = {};
};

template <int Lanes>
constexpr void append_columns(AllColumns& all, int body, int& at, const Columns<Lanes>& c) {
  all.start[body] = at;
  for (int j = 0; j < Lanes; ++j) {
    all.amplitude[at + j] = c.amplitude[j];
    all.frequency[at + j] = c.frequency[j];
    all.phase[at + j] = c.phase[j];
  }
  for (int k = 0; k < 3; ++k) all.count[body][k] = c.count[k];
  at += Lanes;
}

constexpr AllColumns all_columns() {
  AllColumns all;
  int at = 0;
  append_columns(all, 0, at, kJupiterColumns);
  append_columns(all, 1, at, kSaturnColumns);
  append_columns(all, 2, at, kUranusColumns);
  append_columns(all, 3, at, kNeptuneColumns);
  append_columns(all, 4, at, kPlutoColumns);
  return all;
}

constexpr AllColumns kAllColumns = all_columns();
static_assert(kAllColumns.start[4] + lanes_of(kPlutoColumns) == AllColumns::kLanes,
              "every term has its lane");

// The fade of the corrections at time t: 1 within 1.3 centuries of 1910, down to 0 at 2.0
// centuries by a half cosine, and 0 (no correction) beyond.
inline double correction_weight(double t) {
  const double d = std::fabs(t - 0.1);
  if (d > 2.0) return 0.0;
  double w = 1;
  if (d > 1.3) w = (std::cos((d - 1.3) / 0.7 * kPi) + 1) / 2;
  return w;
}

// f + a[Begin] s[Begin] + ... + a[Begin + Count - 1] s[Begin + Count - 1], added in that order
// (written out: the term counts are the tables' own).
template <int Begin, int Count>
inline double add_terms(double f, const double* a, const double* s) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((f = f + a[Begin + I] * s[Begin + I]), ...);
  }(std::make_index_sequence<Count>{});
  return f;
}

// The secular polynomial of component c at t.
inline double secular(const OuterCorrection& table, int c, double t) {
  const float* s = table.secular[c];
  return (s[0] * t + s[1]) * t + s[2];
}

// The sums of one body with N0, N1 and N2 periodic terms in its three components, from the
// sines of its terms (sines[0] its first term), as corrections_of forms them: the secular
// polynomial, the terms in table order, scaled to radians or AU and faded by w.
template <int N0, int N1, int N2>
inline void sum_corrections(const double* amplitude, const double* sines,
                            const OuterCorrection& table, double t, double w, double out[3]) {
  out[0] = add_terms<0, N0>(secular(table, 0, t), amplitude, sines) * kArcsecond * w;
  out[1] = add_terms<N0, N1>(secular(table, 1, t), amplitude, sines) * kArcsecond * w;
  out[2] = add_terms<N0 + N1, N2>(secular(table, 2, t), amplitude, sines) / 10000 * w;
}

template <int B>
inline void sum_body(const double* sines, double t, double w, double out[3]) {
  constexpr const int* count = kAllColumns.count[B];
  constexpr int at = kAllColumns.start[B];
  sum_corrections<count[0], count[1], count[2]>(kAllColumns.amplitude + at, sines + at,
                                                kOuterCorrections[B], t, w, out);
}

// The corrections of all five bodies, Jupiter (out[0]) to Pluto (out[4]), at time t: the
// values outer_corrections_of gives each of them, with the sines of all their terms taken in
// one pass.
inline void all_outer_corrections(double t, double out[AllColumns::kBodies][3]) {
  if (std::fabs(t - 0.1) > 2.0) {
    for (int b = 0; b < AllColumns::kBodies; ++b) out[b][0] = out[b][1] = out[b][2] = 0;
    return;
  }
  const double w = correction_weight(t);
  constexpr int n = AllColumns::kLanes;
  double argument[n], sines[n];
  for (int j = 0; j < n; ++j) argument[j] = kAllColumns.frequency[j] * t - kAllColumns.phase[j];
  sine_lanes<n>(argument, sines);
  sum_body<0>(sines, t, w, out[0]);
  sum_body<1>(sines, t, w, out[1]);
  sum_body<2>(sines, t, w, out[2]);
  sum_body<3>(sines, t, w, out[3]);
  sum_body<4>(sines, t, w, out[4]);
}

// The three corrections of one body: the sines of its periodic terms side by side, then the
// sums.
template <const auto& Terms>
inline void corrections_of(const OuterCorrection& table, double t, double w, double out[3]) {
  constexpr int n = lanes_of(Terms);
  double argument[n], sines[n];
  for (int j = 0; j < n; ++j) argument[j] = Terms.frequency[j] * t - Terms.phase[j];
  sine_lanes<n>(argument, sines);
  sum_corrections<Terms.count[0], Terms.count[1], Terms.count[2]>(Terms.amplitude, sines, table,
                                                                  t, w, out);
}

// The three corrections of body k (6..10; 0 for the others) at time t: out[0] longitude and
// out[1] latitude in radians, out[2] radius in AU.
inline void outer_corrections_of(int k, double t, double out[3]) {
  out[0] = out[1] = out[2] = 0;
  if (k < 6 || k > 10) return;
  if (std::fabs(t - 0.1) > 2.0) return;
  const double w = correction_weight(t);

  const OuterCorrection& table = kOuterCorrections[k - 6];
  switch (k) {
    case 6: return corrections_of<kJupiterColumns>(table, t, w, out);
    case 7: return corrections_of<kSaturnColumns>(table, t, w, out);
    case 8: return corrections_of<kUranusColumns>(table, t, w, out);
    case 9: return corrections_of<kNeptuneColumns>(table, t, w, out);
    default: return corrections_of<kPlutoColumns>(table, t, w, out);
  }
}

}  // namespace

}  // namespace orbexa::ephemeris

#endif  // ORBEXA_EPHEMERIS_OUTER_CORRECTIONS_H
