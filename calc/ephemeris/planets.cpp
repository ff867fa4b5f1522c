// SPDX-License-Identifier: MIT
// Heliocentric and geocentric positions of the Sun and the planets Mercury to Pluto: Keplerian
// mean elements, six fixed iterations of Kepler's equation, rotation into the ecliptic of
// date, the outer-planet and optional solar corrections, and the subtraction of the Earth's
// position and velocity (planet_lanes.h). The records are written body by body afterwards, in
// the order of the body indexes, with the yields between them.
#include <cmath>

#include "ledrix.h"
#include "model/host_yield.h"
#include "model/wide_path.h"
#include "orbexa.h"
#include "planet_lanes.h"

using namespace orbexa::ephemeris;

namespace orbexa::ephemeris {

void compute_bodies(PlanPos& p, Lanes<10>& b, Geocentric* geo) { bodies_of(p, b, geo); }
void compute_bodies(PlanPos& p, Lanes<2>& b, Geocentric* geo) { bodies_of(p, b, geo); }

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

template <int N>
void bodies(PlanPos& p, Lanes<N>& b, Geocentric* geo) {
  if (orbexa::wide_path())
    compute_bodies_wide(p, b, geo);
  else
    compute_bodies(p, b, geo);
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
  r.hlon[h] = b.hlon[j];
  r.hlat[h] = b.hlat[j];
  r.hspeed[h] = b.hspeed[j];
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
    Geocentric geo[2];
    bodies(*this, few, geo);
    for (int16_t i = 1, j = 0; i <= 10; ++i) {
      orbexa::yield_to_host();
      if (j < n && few.body[j] == i) write_body(*this, few, geo, j++);
    }
    return;
  }
  // The places are all found before the yields and written between them: nothing they read
  // changes in between.
  Geocentric geo[10];
  bodies(*this, b, geo);
  for (int16_t i = 1, j = 0; i <= 10; ++i) {
    orbexa::yield_to_host();
    if (j < n && b.body[j] == i) write_body(*this, b, geo, j++);
  }
}

// One body: k = 1 the Earth (and from it the Sun), 3..10 Mercury to Pluto.
void PlanPos::planpos(int16_t k) {
  // The Earth in lane 0 and the body in lane 1: the body's geocentric place comes from the
  // Earth of the same t, the very one planpos(1) writes into ex, ey, evx, evy.
  Lanes<2> b;
  b.body[0] = 1;
  b.body[1] = k;
  Geocentric geo[2];
  bodies(*this, b, geo);
  write_body(*this, b, geo, k == 1 ? 0 : 1);
}

