// Heliocentric and geocentric positions of the Sun and the planets Mercury to Pluto: Keplerian
// mean elements, six fixed iterations of Kepler's equation, rotation into the ecliptic of
// date, the outer-planet and optional solar corrections, and the subtraction of the Earth's
// position and velocity.
//
// The bodies of one call are computed side by side, one lane each, so that the sines and
// cosines of the theory run two lanes at a time; every lane follows the single-body formulas
// in their order. The records are written body by body afterwards, in the order of the body
// indexes, with the yields between them.
#include <cmath>

#include "planet_theory.h"
#include "model/host_yield.h"
#include "model/fast_trig.h"
#include "ledrix.h"
#include "orbexa.h"

using namespace orbexa::ephemeris;
using orbexa::sine_cosine_lanes;
using orbexa::sine_lanes;

namespace {

// Heliocentric results of up to N bodies.
template <int N>
struct Lanes {
  int16_t body[N];
  double L[N], B[N];         // longitude and latitude, radians
  double X[N], Y[N], Z[N];   // position, AU
  double VX[N], VY[N];       // velocity in the ecliptic plane, AU per day
};

inline double moc_of(double x) { return reduce_positive(x, kTwoPi); }

inline double element(int16_t k, int n, double t) {
  const double* c = kElements[k][n];
  return moc_of(c[0] + t * (c[1] + t * c[2]));
}

// Bodies body[0..N) at time t (pad unused lanes with a body of the call).
template <int N>
void heliocentric(PlanPos& p, Lanes<N>& out) {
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
  orbexa::arc_sine_lanes<N>(sin_latitude, B);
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
      outer_corrections(k, t, c);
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

}  // namespace

namespace orbexa::ephemeris {

// The geocentric step of N lanes (N even) at once: latitude and longitude (degrees, the
// longitude with the sidereal offset), daily motion and retrograde flag of the planet at X, Y,
// Z with velocity VX, VY, seen from the Earth at ex, ey with velocity evx, evy. The Earth's z is
// 0 (its inclination is 0), and it has no z velocity.
template <int N>
void geocentric_lanes(const double* X, const double* Y, const double* Z, const double* VX,
                      const double* VY, double ex, double ey, double evx, double evy,
                      double sid_offset, Geocentric* out) {
  double dx[N], dy[N], slope[N], latitude[N], polar[N];
  for (int j = 0; j < N; ++j) {
    dx[j] = X[j] - ex;
    dy[j] = Y[j] - ey;
    slope[j] = Z[j] / std::sqrt(dx[j] * dx[j] + dy[j] * dy[j]);
  }
  orbexa::arc_tangent_lanes<N>(slope, latitude);
  polar_angle_lanes<N>(dx, dy, polar);
  for (int j = 0; j < N; ++j) {
    const double dvx = VX[j] - evx;
    const double dvy = VY[j] - evy;
    out[j].lat = to_degrees(latitude[j]);
    out[j].speed = to_degrees((dx[j] * dvy - dy[j] * dvx) / (dx[j] * dx[j] + dy[j] * dy[j]));
    out[j].lon = circle(to_degrees(polar[j]) + sid_offset);
  }
}

void write_geocentric(RADIX& r, int k, double X, double Y, double Z, double VX, double VY,
                      double ex, double ey, double evx, double evy) {
  const double x[2] = {X, X}, y[2] = {Y, Y}, z[2] = {Z, Z}, vx[2] = {VX, VX}, vy[2] = {VY, VY};
  Geocentric g[2];
  geocentric_lanes<2>(x, y, z, vx, vy, ex, ey, evx, evy, r.sid_offset, g);
  store_geocentric(r, k, g[0]);
}

void store_geocentric(RADIX& r, int k, const Geocentric& g) {
  r.lat[k] = g.lat;
  r.speed[k] = g.speed;
  r.retro[k] = g.speed < 0 ? 1 : 0;
  r.lon[k] = g.lon;
}

}  // namespace orbexa::ephemeris

namespace {

// The geocentric places of the planet lanes of b (every lane but the Earth's, lane 0).
template <int N>
void geocentric_of(const PlanPos& p, const Lanes<N>& b, Geocentric* out) {
  const double ex = b.X[0], ey = b.Y[0], evx = b.VX[0], evy = b.VY[0];
  geocentric_lanes<N>(b.X, b.Y, b.Z, b.VX, b.VY, ex, ey, evx, evy, p.radix->sid_offset, out);
}

// Writes body lane j into the record: heliocentric tables, then the Sun (k = 1, which also
// keeps the Earth's position and velocity) or the planet's geocentric place.
template <int N>
void write_body(PlanPos& p, const Lanes<N>& b, const Geocentric* geo, int j) {
  const int16_t k = b.body[j];
  RADIX& r = *p.radix;
  const double X = b.X[j], Y = b.Y[j], VX = b.VX[j], VY = b.VY[j];
  if (k == 1) {
    p.evx = VX;
    p.evy = VY;
    p.ex = X;
    p.ey = Y;
    p.ez = b.Z[j];
  }
  const int h = k == 1 ? 1 : k - 1;
  r.hlon[h] = to_degrees(b.L[j]);
  r.hlat[h] = to_degrees(b.B[j]);
  r.hspeed[h] = to_degrees((X * VY - Y * VX) / (X * X + Y * Y));
  if (k == 1) {
    r.lon[1] = circle(to_degrees(polar_angle(-p.ex, -p.ey)) + r.sid_offset);
    r.lat[1] = 0;
    r.speed[1] = r.hspeed[1];
    return;
  }
  store_geocentric(r, k, geo[j]);
}

}  // namespace

PlanPos::PlanPos(RADIX* r, double t0, uint16_t selection)
    : sunpert(0), flag(selection), t(t0), radix(r) {}

PlanPos::~PlanPos() {}

uint16_t PlanPos::getflag() { return flag; }
void PlanPos::setflag(uint16_t selection) { flag = selection; }
double PlanPos::getjd() { return radix->jd; }
void PlanPos::setjd(double jd) { radix->jd = jd; }

// The Sun always, then every planet whose bit is set (bit 0 Mercury .. bit 7 Pluto), yielding
// to the host before each body index 1..10 (the Moon's slot too, which is skipped).
void PlanPos::planets_position() {
  Lanes<10> b;
  int n = 0;
  b.body[n++] = 1;
  for (int16_t i = 3; i <= 10; ++i)
    if ((flag >> (i - 3) & 1) != 0) b.body[n++] = i;
  for (int j = n; j < 10; ++j) b.body[j] = 1;  // spare lanes repeat the Earth
  if (n <= 2) {
    Lanes<2> few;
    few.body[0] = b.body[0];
    few.body[1] = b.body[1];
    heliocentric(*this, few);
    Geocentric geo[2];
    geocentric_of(*this, few, geo);
    for (int16_t i = 1, j = 0; i <= 10; ++i) {
      orbexa::yield_to_host();
      if (j < n && few.body[j] == i) write_body(*this, few, geo, j++);
    }
    return;
  }
  heliocentric(*this, b);
  // The Sun is written first, so the places are found before the yields and written between
  // them as before: nothing they read changes in between.
  Geocentric geo[10];
  geocentric_of(*this, b, geo);
  for (int16_t i = 1, j = 0; i <= 10; ++i) {
    orbexa::yield_to_host();
    if (j < n && b.body[j] == i) write_body(*this, b, geo, j++);
  }
}

// One body: k = 1 the Earth (and from it the Sun), 3..10 Mercury to Pluto. planpos(1) must have
// run for the same t before a planet, as the geocentric step uses the Earth's position and
// velocity.
void PlanPos::planpos(int16_t k) {
  Lanes<2> b;
  b.body[0] = k;
  b.body[1] = 1;  // the spare lane repeats the Earth
  heliocentric(*this, b);
  // The geocentric step of a planet needs the Earth of the same t, which planpos(1) left in
  // ex, ey, evx, evy.
  if (k == 1) {
    write_body(*this, b, nullptr, 0);
    return;
  }
  const double x[2] = {b.X[0], b.X[0]}, y[2] = {b.Y[0], b.Y[0]}, z[2] = {b.Z[0], b.Z[0]};
  const double vx[2] = {b.VX[0], b.VX[0]}, vy[2] = {b.VY[0], b.VY[0]};
  Geocentric geo[2];
  geocentric_lanes<2>(x, y, z, vx, vy, ex, ey, evx, evy, radix->sid_offset, geo);
  write_body(*this, b, geo, 0);
}

