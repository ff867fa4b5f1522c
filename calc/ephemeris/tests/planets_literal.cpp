// SPDX-License-Identifier: MIT
#include "planets_literal.h"

#include <cmath>

#include "ephemeris_internal.h"

namespace planets_literal {

using namespace orbexa::ephemeris;

namespace {

double moc(double x) { return reduce(x, kTwoPi); }
double mic(double x) { return reduce(x + kPi, kTwoPi) - kPi; }
double mtt(int k, int n, double t) {
  const double* c = kElements[k][n];
  return moc(c[0] + t * (c[1] + t * c[2]));
}
double rtp(double x, double y) {
  if (y == 0) return x < 0 ? kPi : 0.0;
  double angle = std::atan(-x / y) + kPi / 2;
  if (y < 0) angle = angle + kPi;
  return angle;
}

double pertsun(double t) {
  RADIX r;
  PlanPos p(&r, t, 0);
  return p.pertsun();  // already written term by term with the library's sines
}

}  // namespace

double pert(int k, int c, double t) {
  if (k < 6 || k > 10) return 0;
  const double d = std::fabs(t - 0.1);
  if (d > 2.0) return 0;
  double w = 1;
  if (d > 1.3) w = (std::cos((d - 1.3) / 0.7 * kPi) + 1) / 2;
  const OuterCorrection& table = kOuterCorrections[k - 6];
  const float* s = table.secular[c];
  double f = (s[0] * t + s[1]) * t + s[2];
  int g = 1;
  for (int before = 0; before < c; ++before) g = g + static_cast<int>(table.records[0][before]);
  const int count = static_cast<int>(table.records[0][c]);
  for (int j = g; j < g + count; ++j) {
    const float* term = table.records[j];
    f = f + term[0] * std::sin(term[1] * t - term[2]);
  }
  if (c == 2)
    f = f / 10000;
  else
    f = f * kArcsecond;
  return f * w;
}

void planpos(RADIX& rec, Earth& earth, int k, double t, int sunpert) {
  const double M = mtt(k, 0, t), e = mtt(k, 1, t), w = mtt(k, 2, t), i = mtt(k, 3, t),
               node = mtt(k, 4, t);
  const double a = kSemiMajorAxis[k];
  double E = M;
  for (int step = 0; step < 6; ++step) E = M + e * std::sin(E);
  double r = a * (1 - e * std::cos(E));
  const double q = std::sqrt(1 - e * e);
  double v;
  if (std::fabs(mic(E - kPi)) > kAphelionGuard)
    v = 2 * std::atan(((1 - std::cos(E)) / std::sin(E)) * q / (1 - e));
  else
    v = E;
  const double u = v + w;

  const double s = std::sqrt(a) * 0.01720209 / r;
  const double vx = -s * std::sin(E);
  const double vy = s * q * std::cos(E);
  const double vx1 = vx * std::cos(w) - vy * std::sin(w);
  const double vy1 = (vx * std::sin(w) + vy * std::cos(w)) * std::cos(i);
  const double VX = vx1 * std::cos(node) - vy1 * std::sin(node);
  const double VY = vx1 * std::sin(node) + vy1 * std::cos(node);
  if (k == 1) {
    earth.evx = VX;
    earth.evy = VY;
  }

  double L = moc(rtp(std::cos(u), std::sin(u) * std::cos(i)) + node);
  if (sunpert == 1) L = L + pertsun(t);
  double B = std::asin(std::sin(i) * std::sin(u));
  if (k >= 6 && k <= 10) {
    L = L - pert(k, 0, t);
    B = B - pert(k, 1, t);
    r = r - pert(k, 2, t);
  }
  const double X = r * std::cos(B) * std::cos(L);
  const double Y = r * std::cos(B) * std::sin(L);
  const double Z = r * std::sin(B);
  if (k == 1) {
    earth.ex = X;
    earth.ey = Y;
    earth.ez = Z;
  }
  const int h = k == 1 ? 1 : k - 1;
  rec.hlon[h] = todeg(L);
  rec.hlat[h] = todeg(B);
  rec.hspeed[h] = todeg((X * VY - Y * VX) / (X * X + Y * Y));
  if (k == 1) {
    rec.lon[1] = modcircle(todeg(rtp(-earth.ex, -earth.ey)) + rec.sid_offset);
    rec.lat[1] = 0;
    rec.speed[1] = rec.hspeed[1];
    return;
  }
  const double dx = X - earth.ex, dy = Y - earth.ey, dz = Z;
  const double dvx = VX - earth.evx, dvy = VY - earth.evy;
  rec.lat[k] = todeg(std::atan(dz / std::sqrt(dx * dx + dy * dy)));
  rec.speed[k] = todeg((dx * dvy - dy * dvx) / (dx * dx + dy * dy));
  rec.retro[k] = rec.speed[k] < 0 ? 1 : 0;
  rec.lon[k] = modcircle(todeg(rtp(dx, dy)) + rec.sid_offset);
}

}  // namespace planets_literal
