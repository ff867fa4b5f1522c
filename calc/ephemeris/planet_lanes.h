// The planet theory's lanes: the heliocentric and geocentric steps of up to ten bodies side by
// side, one lane each, so that the sines and cosines run two lanes at a time; every lane
// follows the single-body formulas in their order. Built twice, in planets.cpp for any
// processor and in planets_wide.cpp for processors with AVX2 and FMA; the functions have
// internal linkage, so each build keeps its own. Not exported.
#ifndef ORBEXA_EPHEMERIS_PLANET_LANES_H
#define ORBEXA_EPHEMERIS_PLANET_LANES_H

#include <cmath>
#include <cstdint>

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
using orbexa::arc_tangent_lanes;
using orbexa::sine_cosine_lanes;
using orbexa::sine_lanes;

inline double moc_of(double x) { return reduce_positive(x, kTwoPi); }

inline double element(int16_t k, int n, double t) {
  const double* c = kElements[k][n];
  return moc_of(c[0] + t * (c[1] + t * c[2]));
}

// Bodies body[0..N) at time t (pad unused lanes with a body of the call).
template <int N>
inline void heliocentric(PlanPos& p, Lanes<N>& out) {
  const double t = p.t;
  double M[N], e[N], w[N], inc[N], node[N], a[N], root_a[N];
  for (int j = 0; j < N; ++j) {
    const int16_t k = out.body[j];
    M[j] = element(k, 0, t);
    e[j] = element(k, 1, t);
    w[j] = element(k, 2, t);
    inc[j] = element(k, 3, t);
    node[j] = element(k, 4, t);
    a[j] = kSemiMajorAxis[k];
    root_a[j] = kSqrtSemiMajorAxis[k];
  }

  // Kepler's equation: six fixed-point steps, no convergence test.
  double E[N], sinE[N], cosE[N];
  for (int j = 0; j < N; ++j) E[j] = M[j];
  for (int step = 0; step < 6; ++step) {
    sine_lanes<N>(E, sinE);
    for (int j = 0; j < N; ++j) E[j] = M[j] + e[j] * sinE[j];
  }
  sine_cosine_lanes<N>(E, sinE, cosE);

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
  double L[N], B[N], plane_x[N], plane_y[N], sin_latitude[N], polar[N];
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

    L[j] = moc_of(polar[j] + node[j]);
    if (p.sunpert == 1) L[j] = L[j] + solar;
  }
  for (int j = 0; j < N; ++j) {
    const int16_t k = out.body[j];
    if (k >= 6 && k <= 10) {
      double c[3];
      outer_corrections_of(k, t, c);
      L[j] = L[j] - c[0];
      B[j] = B[j] - c[1];
      r[j] = r[j] - c[2];
    }
  }

  double sinB[N], cosB[N], sinL[N], cosL[N];
  sine_cosine_lanes<N>(B, sinB, cosB);
  sine_cosine_lanes<N>(L, sinL, cosL);
  for (int j = 0; j < N; ++j) {
    out.L[j] = L[j];
    out.B[j] = B[j];
    out.X[j] = r[j] * cosB[j] * cosL[j];
    out.Y[j] = r[j] * cosB[j] * sinL[j];
    out.Z[j] = r[j] * sinB[j];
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
  double dx[N], dy[N], slope[N], latitude[N], polar[N];
  for (int j = 0; j < N; ++j) {
    dx[j] = X[j] - ex;
    dy[j] = Y[j] - ey;
    slope[j] = Z[j] / std::sqrt(dx[j] * dx[j] + dy[j] * dy[j]);
  }
  arc_tangent_lanes<N>(slope, latitude);
  polar_angle_lanes<N>(dx, dy, polar);
  for (int j = 0; j < N; ++j) {
    const double dvx = VX[j] - evx;
    const double dvy = VY[j] - evy;
    out[j].lat = to_degrees(latitude[j]);
    out[j].speed = to_degrees((dx[j] * dvy - dy[j] * dvx) / (dx[j] * dx[j] + dy[j] * dy[j]));
    out[j].lon = circle(to_degrees(polar[j]) + sid_offset);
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
