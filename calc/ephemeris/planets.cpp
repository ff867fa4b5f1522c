// Heliocentric and geocentric positions of the Sun and the planets Mercury to Pluto: Keplerian
// mean elements, six fixed iterations of Kepler's equation, rotation into the ecliptic of
// date, the outer-planet and optional solar corrections, and the subtraction of the Earth's
// position and velocity.
#include <cmath>

#include "ephemeris_internal.h"
#include "ledrix.h"
#include "orbexa.h"

using namespace orbexa::ephemeris;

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
  for (int16_t i = 1; i <= 10; ++i) {
    MsgLoop();
    if (i == 2) continue;
    if (i == 1 || (flag >> (i - 3) & 1) != 0) planpos(i);
  }
}

// One body: k = 1 the Earth (and from it the Sun), 3..10 Mercury to Pluto. planpos(1) must have
// run for the same t before a planet, as the geocentric step uses the Earth's position and
// velocity.
void PlanPos::planpos(int16_t k) {
  const double M = mtt(k, 0, t);
  const double e = mtt(k, 1, t);
  const double w = mtt(k, 2, t);
  const double i = mtt(k, 3, t);
  const double node = mtt(k, 4, t);
  const double a = kSemiMajorAxis[k];

  // Kepler's equation: six fixed-point steps, no convergence test.
  double E = M;
  for (int step = 0; step < 6; ++step) E = M + e * std::sin(E);
  const double sinE = std::sin(E);
  const double cosE = std::cos(E);

  double r = a * (1 - e * cosE);
  const double q = std::sqrt(1 - e * e);

  // True anomaly. At aphelion the tangent of the half angle is unbounded and v is E itself;
  // at perihelion exactly (sin E = 0 there too) the quotient would be 0/0 and v is E as well.
  double v;
  if (std::fabs(mic(E - kPi)) > kAphelionGuard && sinE != 0)
    v = 2 * std::atan(((1 - cosE) / sinE) * q / (1 - e));
  else
    v = E;
  const double u = v + w;

  // Velocity in the orbital plane, then into the ecliptic; no z velocity.
  const double s = kSqrtSemiMajorAxis[k] * kGauss / r;
  const double vx = -s * sinE;
  const double vy = s * q * cosE;
  const double sinw = std::sin(w), cosw = std::cos(w);
  const double sini = std::sin(i), cosi = std::cos(i);
  const double sinN = std::sin(node), cosN = std::cos(node);
  const double vx1 = vx * cosw - vy * sinw;
  const double vy1 = (vx * sinw + vy * cosw) * cosi;
  const double VX = vx1 * cosN - vy1 * sinN;
  const double VY = vx1 * sinN + vy1 * cosN;
  if (k == 1) {
    evx = VX;
    evy = VY;
  }

  const double sinu = std::sin(u);
  double x = std::cos(u);
  double y = sinu * cosi;
  rtp(&x, &y);
  double L = moc(x + node);
  if (sunpert == 1) L = L + pertsun();
  double B = std::asin(sini * sinu);
  if (k >= 6 && k <= 10) {
    L = L - pert(k, 0, t);
    B = B - pert(k, 1, t);
    r = r - pert(k, 2, t);
  }

  const double X = r * std::cos(B) * std::cos(L);
  const double Y = r * std::cos(B) * std::sin(L);
  const double Z = r * std::sin(B);
  if (k == 1) {
    ex = X;
    ey = Y;
    ez = Z;
  }

  const int h = k == 1 ? 1 : k - 1;
  radix->hlon[h] = todeg(L);
  radix->hlat[h] = todeg(B);
  radix->hspeed[h] = todeg((X * VY - Y * VX) / (X * X + Y * Y));

  if (k == 1) {
    double sx = -ex, sy = -ey;
    rtp(&sx, &sy);
    radix->lon[1] = modcircle(todeg(sx) + radix->sid_offset);
    radix->lat[1] = 0;
    radix->speed[1] = radix->hspeed[1];
    return;
  }

  write_geocentric(*radix, k, X, Y, Z, VX, VY, ex, ey, evx, evy);
}

namespace orbexa::ephemeris {

void write_geocentric(RADIX& r, int k, double X, double Y, double Z, double VX, double VY,
                      double ex, double ey, double evx, double evy) {
  const double dx = X - ex;
  const double dy = Y - ey;
  const double dz = Z;  // the Earth's z is 0: its inclination is 0
  const double dvx = VX - evx;
  const double dvy = VY - evy;
  r.lat[k] = todeg(std::atan(dz / std::sqrt(dx * dx + dy * dy)));
  const double speed = todeg((dx * dvy - dy * dvx) / (dx * dx + dy * dy));
  r.speed[k] = speed;
  r.retro[k] = speed < 0 ? 1 : 0;
  r.lon[k] = modcircle(todeg(polar_angle(dx, dy)) + r.sid_offset);
}

}  // namespace orbexa::ephemeris
