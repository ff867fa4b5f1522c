// SPDX-License-Identifier: MIT
// The planet theory's lanes: the heliocentric and geocentric steps of up to ten bodies side by
// side, one lane each, so that the sines and cosines run two lanes at a time; every lane
// follows the single-body formulas in their order. Built twice, in planets.cpp for any
// processor and in planets_wide.cpp for processors with AVX2 and FMA; the functions have
// internal linkage, so each build keeps its own. Not exported.
#ifndef ORBEXA_EPHEMERIS_PLANET_LANES_H
#define ORBEXA_EPHEMERIS_PLANET_LANES_H

#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/fast_trig.h"
#include "orbexa.h"
#include "outer_corrections.h"
#include "planet_theory.h"

namespace orbexa::ephemeris {

// Heliocentric results of up to N bodies.
template <int N>
struct Lanes {
  int16_t body[N];
  double L[N], B[N];         // longitude and latitude, radians
  double X[N], Y[N], Z[N];   // position, AU
  double VX[N], VY[N];       // velocity in the ecliptic plane, AU per day
  // The record's heliocentric longitude, latitude (degrees) and daily motion (degrees per
  // day) of each lane.
  double hlon[N], hlat[N], hspeed[N];
};

// Heliocentric and geocentric steps of the lanes of `b` at the planet part's t, for any
// processor and for processors with AVX2 and FMA (the same formulas; the wide build forms
// some products with fused multiply-adds). Lane 0 must be the Earth; the geocentric places
// of the other lanes go into geo[1..N).
void compute_bodies(PlanPos& p, Lanes<10>& b, Geocentric* geo);
void compute_bodies(PlanPos& p, Lanes<2>& b, Geocentric* geo);
void compute_bodies_wide(PlanPos& p, Lanes<10>& b, Geocentric* geo);
void compute_bodies_wide(PlanPos& p, Lanes<2>& b, Geocentric* geo);

namespace {

using orbexa::arc_sine_lanes;
using orbexa::sine_cosine_lanes;

// Element n of the bodies of N lanes at time t, reduced to [0, 2 pi) by reduce_positive.
template <int N>
inline void element_lanes(const int16_t* body, int n, double t, double* out) {
  double x[N];
  for (int j = 0; j < N; ++j) {
    const double* c = kElements[body[j]][n];
    x[j] = c[0] + t * (c[1] + t * c[2]);
  }
  reduce_positive_lanes<N>(x, kTwoPi, out);
}

// The lanes of a whole chart (planets_position with every planet): the Earth, Mercury to
// Pluto, and the Earth again in the spare lane.
constexpr int16_t kWholeChartBodies[10] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 1};

// Their elements' coefficients and semi-major axes lane by lane, so that the polynomials run
// lane-wise without gathering the coefficients body by body. Formed once at load from the
// tables (which are constant-initialized) and read-only after.
struct WholeChartElements {
  double c[5][3][10];
  double a[10], root_a[10];
};

inline WholeChartElements whole_chart_elements() {
  WholeChartElements w{};
  for (int j = 0; j < 10; ++j) {
    const int16_t k = kWholeChartBodies[j];
    for (int n = 0; n < 5; ++n)
      for (int i = 0; i < 3; ++i) w.c[n][i][j] = kElements[k][n][i];
    w.a[j] = kSemiMajorAxis[k];
    w.root_a[j] = std::sqrt(kSemiMajorAxis[k]);  // as kSqrtSemiMajorAxis forms it
  }
  return w;
}

const WholeChartElements kWholeChartElements = whole_chart_elements();

inline bool whole_chart_lanes(const int16_t* body) {
  for (int j = 0; j < 10; ++j)
    if (body[j] != kWholeChartBodies[j]) return false;
  return true;
}

// Kepler's equation, six fixed-point steps without a convergence test (E = M, then six times
// E = M + e sin E), for eccentricities below kSmallEccentricity: each step's sine comes from
// the sine and cosine of M and of the step's increment d = e sin E by the sum rule,
// sin(M + d) = sin M + (sin M (cos d - 1) + cos M sin d), the small-angle series of d
// evaluated in pairs of terms so that the six dependent steps stay short. |d| <= e < 1/2 there,
// and the series below stop where the next term is under 1e-19 of the result. D is one vector
// of lanes (the compiler's vectors of two or four doubles).
constexpr double kSmallEccentricity = 0.5;

template <class D>
struct KeplerState {
  D M, e, sinM, cosM;
  D s, cm1, sd, E;  // sin E of the last step, the increment's cos d - 1 and sin d, E
};

template <class D>
inline KeplerState<D> kepler_start(D M, D e, D sinM, D cosM) {
  const D zero = M - M;
  return {M, e, sinM, cosM, sinM, zero, zero, M};  // E = M: d = 0
}

template <class D>
inline void kepler_step(KeplerState<D>& k) {
  const D d = k.e * k.s;
  const D z = d * d, z2 = z * z, z4 = z2 * z2;
  // (cos d - 1) / z and (sin d - d) / (d z), to z^7 and z^6.
  const D c01 = -1.0 / 2 + z * (1.0 / 24), c23 = -1.0 / 720 + z * (1.0 / 40320);
  const D c45 = -1.0 / 3628800 + z * (1.0 / 479001600);
  const D c67 = -1.0 / 87178291200 + z * (1.0 / 20922789888000);
  const D s01 = -1.0 / 6 + z * (1.0 / 120), s23 = -1.0 / 5040 + z * (1.0 / 362880);
  const D s45 = -1.0 / 39916800 + z * (1.0 / 6227020800);
  const D cq = (c01 + z2 * c23) + z4 * (c45 + z2 * c67);
  const D sq = (s01 + z2 * s23) + z4 * (s45 + z2 * (-1.0 / 1307674368000));
  k.cm1 = z * cq;
  k.sd = d + (d * z) * sq;
  k.s = k.sinM + (k.sinM * k.cm1 + k.cosM * k.sd);
  k.E = k.M + d;
}

template <class D>
inline void kepler_finish(const KeplerState<D>& k, D& E, D& sinE, D& cosE) {
  E = k.E;
  sinE = k.s;
  cosE = k.cosM + (k.cosM * k.cm1 - k.sinM * k.sd);
}

// The same steps with the general sine, for one lane (any eccentricity the elements give).
inline void kepler_general(double M, double e, double& E, double& sinE, double& cosE) {
  using orbexa::trig_detail::Pair;
  using orbexa::trig_detail::PairBits;
  Pair x = {M, M};
  const Pair m = x, ecc = {e, e};
  for (int step = 0; step < 6; ++step)
    x = m + ecc * orbexa::trig_detail::reduced_sine<Pair, PairBits>(x);
  Pair s, c;
  orbexa::trig_detail::reduced<Pair, PairBits>(x, s, c);
  E = x[0];
  sinE = s[0];
  cosE = c[0];
}

// E, sin E and cos E of N lanes (N even) of mean anomaly M in [0, 2 pi) and eccentricity e;
// each lane's result depends on that lane alone, however many lanes run beside it. The six
// steps of every vector of lanes are taken side by side, step after step: the vectors are
// independent chains, and interleaved their dependent steps overlap.
template <int N>
inline void kepler_lanes(const double* M, const double* e, double* E, double* sinE,
                         double* cosE) {
  static_assert(N % 2 == 0, "whole pairs");
  using orbexa::trig_detail::Pair;
  double sinM[N], cosM[N];
  sine_cosine_lanes<N>(M, sinM, cosM);
#if defined(__AVX2__)
  using orbexa::trig_detail::Quad;
  constexpr int kQuads = N / 4;
#else
  constexpr int kQuads = 0;
#endif
  constexpr int kPairs = (N - 4 * kQuads) / 2;
#if defined(__AVX2__)
  KeplerState<Quad> quads[kQuads > 0 ? kQuads : 1];
  if constexpr (kQuads > 0) {  // for fewer lanes the compiler need not see the wider loads
    for (int q = 0; q < kQuads; ++q) {
      Quad m, ecc, sm, cm;
      std::memcpy(&m, M + 4 * q, sizeof m);
      std::memcpy(&ecc, e + 4 * q, sizeof ecc);
      std::memcpy(&sm, sinM + 4 * q, sizeof sm);
      std::memcpy(&cm, cosM + 4 * q, sizeof cm);
      quads[q] = kepler_start(m, ecc, sm, cm);
    }
  }
#endif
  KeplerState<Pair> pairs[kPairs > 0 ? kPairs : 1];
  for (int q = 0; q < kPairs; ++q) {
    const int j = 4 * kQuads + 2 * q;
    Pair m, ecc, sm, cm;
    std::memcpy(&m, M + j, sizeof m);
    std::memcpy(&ecc, e + j, sizeof ecc);
    std::memcpy(&sm, sinM + j, sizeof sm);
    std::memcpy(&cm, cosM + j, sizeof cm);
    pairs[q] = kepler_start(m, ecc, sm, cm);
  }
  for (int step = 0; step < 6; ++step) {
#if defined(__AVX2__)
    for (int q = 0; q < kQuads; ++q) kepler_step(quads[q]);
#endif
    for (int q = 0; q < kPairs; ++q) kepler_step(pairs[q]);
  }
#if defined(__AVX2__)
  if constexpr (kQuads > 0) {
    for (int q = 0; q < kQuads; ++q) {
      Quad x, s, c;
      kepler_finish(quads[q], x, s, c);
      std::memcpy(E + 4 * q, &x, sizeof x);
      std::memcpy(sinE + 4 * q, &s, sizeof s);
      std::memcpy(cosE + 4 * q, &c, sizeof c);
    }
  }
#endif
  for (int q = 0; q < kPairs; ++q) {
    const int j = 4 * kQuads + 2 * q;
    Pair x, s, c;
    kepler_finish(pairs[q], x, s, c);
    std::memcpy(E + j, &x, sizeof x);
    std::memcpy(sinE + j, &s, sizeof s);
    std::memcpy(cosE + j, &c, sizeof c);
  }
  // Far from the present the quadratic elements can leave e anywhere in [0, 2 pi).
  for (int j = 0; j < N; ++j)
    if (!(e[j] < kSmallEccentricity)) kepler_general(M[j], e[j], E[j], sinE[j], cosE[j]);
}

// Corrections below this size (radians, about 2.9 degrees) turn a direction by the short
// series of small_correction; the next terms are below 1e-19 there. (The outer planets'
// corrections stay below 0.03 and the solar one below 1e-4 wherever they apply.)
constexpr double kSmallCorrection = 0.05;

// sin x to x^9 and cos x to x^8, for |x| < kSmallCorrection.
inline void small_correction(double x, double& s, double& c) {
  const double z = x * x;
  s = x + x * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880))));
  c = 1.0 + z * (-1.0 / 2 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320))));
}

// Bodies body[0..N) at time t (pad unused lanes with a body of the call).
template <int N>
inline void heliocentric(PlanPos& p, Lanes<N>& out) {
  const double t = p.t;
  double M[N], e[N], w[N], inc[N], node[N], a[N], root_a[N];
  bool whole_chart = false;
  if constexpr (N == 10) whole_chart = whole_chart_lanes(out.body);
  if (whole_chart) {
    const WholeChartElements& c = kWholeChartElements;
    double* element[5] = {M, e, w, inc, node};
    for (int n = 0; n < 5; ++n) {
      double x[N];
      for (int j = 0; j < N; ++j) x[j] = c.c[n][0][j] + t * (c.c[n][1][j] + t * c.c[n][2][j]);
      reduce_positive_lanes<N>(x, kTwoPi, element[n]);
    }
    for (int j = 0; j < N; ++j) {
      a[j] = c.a[j];
      root_a[j] = c.root_a[j];
    }
  } else {
    element_lanes<N>(out.body, 0, t, M);
    element_lanes<N>(out.body, 1, t, e);
    element_lanes<N>(out.body, 2, t, w);
    element_lanes<N>(out.body, 3, t, inc);
    element_lanes<N>(out.body, 4, t, node);
    for (int j = 0; j < N; ++j) {
      const int16_t k = out.body[j];
      a[j] = kSemiMajorAxis[k];
      root_a[j] = kSqrtSemiMajorAxis[k];
    }
  }

  double E[N], sinE[N], cosE[N];
  kepler_lanes<N>(M, e, E, sinE, cosE);

  double r[N], q[N], sinw[N], cosw[N], sini[N], cosi[N], sinN[N], cosN[N], sinu[N], cosu[N];
  sine_cosine_lanes<N>(w, sinw, cosw);
  sine_cosine_lanes<N>(inc, sini, cosi);
  sine_cosine_lanes<N>(node, sinN, cosN);
  for (int j = 0; j < N; ++j) {
    const double ecosE = 1 - e[j] * cosE[j];
    r[j] = a[j] * ecosE;
    q[j] = std::sqrt(1 - e[j] * e[j]);
    // The true anomaly v enters only through the sine and cosine of u = v + omega; they
    // follow from E without the half-angle tangent, which is unbounded at aphelion (v = E
    // there, as at perihelion).
    const double cosv = (cosE[j] - e[j]) / ecosE;
    const double sinv = q[j] * sinE[j] / ecosE;
    sinu[j] = sinv * cosw[j] + cosv * sinw[j];
    cosu[j] = cosv * cosw[j] - sinv * sinw[j];
  }

  const double solar = p.sunpert == 1 ? p.pertsun() : 0.0;
  double L[N], B[N], sum[N], plane_x[N], plane_y[N], sin_latitude[N], polar[N];
  for (int j = 0; j < N; ++j) {
    plane_x[j] = cosu[j];
    plane_y[j] = sinu[j] * cosi[j];
    sin_latitude[j] = sini[j] * sinu[j];
  }
  polar_angle_lanes<N>(plane_x, plane_y, polar);
  arc_sine_lanes<N>(sin_latitude, B);
  for (int j = 0; j < N; ++j) {
    // Velocity in the orbital plane, then into the ecliptic; no z velocity.
    const double s = root_a[j] * kGauss / r[j];
    const double vx = -s * sinE[j];
    const double vy = s * q[j] * cosE[j];
    const double vx1 = vx * cosw[j] - vy * sinw[j];
    const double vy1 = (vx * sinw[j] + vy * cosw[j]) * cosi[j];
    out.VX[j] = vx1 * cosN[j] - vy1 * sinN[j];
    out.VY[j] = vx1 * sinN[j] + vy1 * cosN[j];
    sum[j] = polar[j] + node[j];
  }
  reduce_positive_lanes<N>(sum, kTwoPi, L);
  // turn_L and turn_B: what the solar and outer corrections add to the longitude and the
  // latitude after the polar angle and the arc sine.
  double turn_L[N], turn_B[N];
  for (int j = 0; j < N; ++j) {
    turn_L[j] = p.sunpert == 1 ? solar : 0.0;
    turn_B[j] = 0.0;
  }
  if (p.sunpert == 1)
    for (int j = 0; j < N; ++j) L[j] = L[j] + solar;
  // The outer planets' corrections: of all five at once where more than one is asked for.
  int outer = 0;
  for (int j = 0; j < N; ++j) outer += out.body[j] >= 6 && out.body[j] <= 10;
  double all[AllColumns::kBodies][3];
  if (outer > 1) all_outer_corrections(t, all);
  for (int j = 0; j < N; ++j) {
    const int16_t k = out.body[j];
    if (k >= 6 && k <= 10) {
      double one[3] = {0, 0, 0};
      if (outer == 1) outer_corrections_of(k, t, one);
      const double* c = outer > 1 ? all[k - 6] : one;
      L[j] = L[j] - c[0];
      B[j] = B[j] - c[1];
      r[j] = r[j] - c[2];
      turn_L[j] = turn_L[j] - c[0];
      turn_B[j] = -c[1];
    }
  }

  // sin and cos of L and B without evaluating them again: the polar angle's from the point
  // (plane_x, plane_y) it was taken of, turned by the node and by turn_L; the arc sine's from
  // its sine and sqrt(1 - sine^2), turned by turn_B. A lane with a turn of kSmallCorrection or
  // more, or at the origin of its plane, takes the sine and cosine of L and B themselves.
  double sinB[N], cosB[N], sinL[N], cosL[N];
  int general[N], any_general = 0;
  for (int j = 0; j < N; ++j) {
    const double radius = std::sqrt(plane_x[j] * plane_x[j] + plane_y[j] * plane_y[j]);
    const double sinP = plane_y[j] / radius, cosP = plane_x[j] / radius;
    const double s0 = sinP * cosN[j] + cosP * sinN[j];
    const double c0 = cosP * cosN[j] - sinP * sinN[j];
    double st, ct;
    small_correction(turn_L[j], st, ct);
    sinL[j] = s0 * ct + c0 * st;
    cosL[j] = c0 * ct - s0 * st;
    const double x = sin_latitude[j];
    const double root = std::sqrt((1.0 - x) * (1.0 + x));
    small_correction(turn_B[j], st, ct);
    sinB[j] = x * ct + root * st;
    cosB[j] = root * ct - x * st;
    general[j] = static_cast<int>(!(std::fabs(turn_L[j]) < kSmallCorrection)) |
                 static_cast<int>(!(std::fabs(turn_B[j]) < kSmallCorrection)) |
                 static_cast<int>(!(radius > 0.0));
    any_general += general[j];
  }
  if (any_general != 0) {
    double sB[N], cB[N], sL[N], cL[N];
    sine_cosine_lanes<N>(B, sB, cB);
    sine_cosine_lanes<N>(L, sL, cL);
    for (int j = 0; j < N; ++j) {
      if (general[j] == 0) continue;
      sinB[j] = sB[j];
      cosB[j] = cB[j];
      sinL[j] = sL[j];
      cosL[j] = cL[j];
    }
  }
  for (int j = 0; j < N; ++j) {
    out.L[j] = L[j];
    out.B[j] = B[j];
    out.X[j] = r[j] * cosB[j] * cosL[j];
    out.Y[j] = r[j] * cosB[j] * sinL[j];
    out.Z[j] = r[j] * sinB[j];
  }
  for (int j = 0; j < N; ++j) {
    const double X = out.X[j], Y = out.Y[j], VX = out.VX[j], VY = out.VY[j];
    out.hlon[j] = to_degrees(L[j]);
    out.hlat[j] = to_degrees(B[j]);
    out.hspeed[j] = to_degrees((X * VY - Y * VX) / (X * X + Y * Y));
  }
}


// The geocentric step of N lanes (N even) at once: latitude and longitude (degrees, the
// longitude with the sidereal offset), daily motion and retrograde flag of the planet at X, Y,
// Z with velocity VX, VY, seen from the Earth at ex, ey with velocity evx, evy. The Earth's z is
// 0 (its inclination is 0), and it has no z velocity.
template <int N>
inline void geocentric_lanes(const double* X, const double* Y, const double* Z, const double* VX,
                      const double* VY, double ex, double ey, double evx, double evy,
                      double sid_offset, Geocentric* out) {
  double dx[N], dy[N], distance[N], latitude[N], polar[N];
  for (int j = 0; j < N; ++j) {
    dx[j] = X[j] - ex;
    dy[j] = Y[j] - ey;
    distance[j] = std::sqrt(dx[j] * dx[j] + dy[j] * dy[j]);
  }
  orbexa::arc_tangent_of_quotient_lanes<N>(Z, distance, latitude);
  polar_angle_lanes<N>(dx, dy, polar);
  double lon[N], speed[N];
  for (int j = 0; j < N; ++j) {
    const double dvx = VX[j] - evx;
    const double dvy = VY[j] - evy;
    speed[j] = to_degrees((dx[j] * dvy - dy[j] * dvx) / (dx[j] * dx[j] + dy[j] * dy[j]));
    polar[j] = to_degrees(polar[j]) + sid_offset;
  }
  orbexa::circle_lanes<N>(polar, lon);
  for (int j = 0; j < N; ++j) {
    out[j].lat = to_degrees(latitude[j]);
    out[j].speed = speed[j];
    out[j].lon = lon[j];
  }
}


// The geocentric places of the planet lanes of b (every lane but the Earth's, lane 0).
template <int N>
inline void geocentric_of(const PlanPos& p, const Lanes<N>& b, Geocentric* out) {
  const double ex = b.X[0], ey = b.Y[0], evx = b.VX[0], evy = b.VY[0];
  geocentric_lanes<N>(b.X, b.Y, b.Z, b.VX, b.VY, ex, ey, evx, evy, p.radix->sid_offset, out);
}

template <int N>
inline void bodies_of(PlanPos& p, Lanes<N>& b, Geocentric* geo) {
  heliocentric(p, b);
  geocentric_of(p, b, geo);
}

}  // namespace

}  // namespace orbexa::ephemeris

#endif  // ORBEXA_EPHEMERIS_PLANET_LANES_H
