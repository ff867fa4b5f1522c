// SPDX-License-Identifier: MIT
// See literal_reference.h. Written for plainness, not speed.
#include "literal_reference.h"

#include <cmath>

namespace literal {
namespace {

constexpr double kPi = 3.141592653589793;

// atan(y / x), + pi when negative, + pi when the sine side is negative.
double quotient_rule(double y, double x, double sine_side) {
  double t = std::atan(y / x);
  if (t < 0) t += kPi;
  if (sine_side < 0) t += kPi;
  return t;
}

double ang(double y, double x) {
  double t = std::atan2(y, x);
  if (t < 0) t += kPi;
  if (y < 0) t += kPi;
  return t;
}

// Within 0.57 degrees of theta = 90 and 270 the form without the division by cos theta.
double func_1670(const RADIX& r, double theta, double pole) {
  if (std::fabs(std::cos(theta)) < 0.01) {
    const double y = std::sin(theta);
    const double x = std::cos(theta) * std::cos(r.obliq) - std::tan(pole) * std::sin(r.obliq);
    return quotient_rule(y, x, y);
  }
  const double m = std::atan(std::tan(pole) / std::cos(theta));
  double l = std::atan(std::cos(m) * std::tan(theta) / std::cos(m + r.obliq));
  if (l < 0) l += kPi;
  if (std::sin(theta) < 0) l += kPi;
  return l;
}

// Ten rounds, then on until a round moves rho by less than 1.5e-12 radians (at most 400).
double func_1770(const RADIX& r, char f, double* rho, double divisor) {
  double p = *rho;
  for (int i = 0; i < 400; ++i) {
    const double a = std::acos(std::sin(p) * f * std::tan(r.obliq) * std::tan(r.geolat));
    const double before = p;
    if (f == 1) p = r.ramc + kPi - a / divisor;
    else p = r.ramc + a / divisor;
    if (i >= 9 && std::fabs(p - before) < 1.5e-12) break;
  }
  double l = std::atan2(std::tan(p), std::cos(r.obliq));
  if (l < 0) l += kPi;
  if (std::sin(p) < 0) l += kPi;
  *rho = p;
  return todeg(l);
}

double hk(int k) { return torad(30 * k + 60); }

// Beyond the polar circles the ascendant formula gives the setting point when the point lies in
// the half of the ecliptic before the midheaven (degrees, both with or both without the offset).
bool east_of(double point, double mc) {
  const double d = modcircle(point - mc);
  return d > 0 && d < 180;
}

bool ascendant_formula_sets(const RADIX& r) {
  const double R = r.ramc, e = r.obliq, phi = r.geolat;
  if (std::fabs(phi) < kPi / 2 - e) return false;
  const double y = std::cos(R), x = -std::sin(R) * std::cos(e) - std::tan(phi) * std::sin(e);
  const double asc = todeg(quotient_rule(y, x, y));
  const double mc = todeg(quotient_rule(std::tan(R), std::cos(e), std::sin(R)));
  return !east_of(asc, mc);
}

}  // namespace

double angles(RADIX& r, const DEFAULTS& d) {
  const double t = r.jd / 36525;
  r.tcent = t;
  r.obliq = torad(23.45229444 - 0.0130125 * t);
  const double node = modcircle((933060 - 6962911 * t + 7.5 * (t * t)) / 3600);
  if (d.sidereal) {
    const double l2 = (259205536 * t + 2013816) / 3600;
    const double s = 17.23 * std::sin(torad(node)) + 1.27 * std::sin(torad(l2)) -
                     (1.11 * t + 5025.64) * t;
    r.sid_offset = (s - 84038.27) / 3600;
  } else {
    r.sid_offset = 0;
  }
  r.ramc = torad(modcircle((6.6460656 + 2400.0513 * t + 0.00002581 * (t * t) + r.ut) * 15 -
                           r.geolon));
  const double R = r.ramc, e = r.obliq, phi = r.geolat;
  double y = std::cos(R), x = -std::sin(R) * std::cos(e) - std::tan(phi) * std::sin(e);
  r.asc = modcircle(todeg(quotient_rule(y, x, y)) + r.sid_offset);
  r.mc = modcircle(todeg(quotient_rule(std::tan(R), std::cos(e), std::sin(R))) + r.sid_offset);
  if (ascendant_formula_sets(r)) r.asc = modcircle(r.asc + 180);
  const double lat = phi == 0 ? 1.7453e-09 : phi;
  y = std::cos(R + kPi);
  x = -std::sin(R + kPi) * std::cos(e) - std::sin(e) / std::tan(lat);
  r.vertex = modcircle(todeg(quotient_rule(y, x, y)) + r.sid_offset);
  // The western intersection: within the tropics the formula may give the eastern one.
  if (std::fabs(phi) <= e && east_of(r.vertex, r.mc)) r.vertex = modcircle(r.vertex + 180);
  y = std::cos(R);
  x = -std::sin(R) * std::cos(e);
  r.eastpoint = modcircle(todeg(quotient_rule(y, x, y)) + r.sid_offset);
  return node;
}

void houses(RADIX& r, const DEFAULTS& d) {
  const double R = r.ramc, e = r.obliq, phi = r.geolat, sid = r.sid_offset;
  double c[14];
  switch (d.house_system) {
    case 0:
      for (int k = 1; k <= 12; ++k)
        c[k] = modcircle(todeg(ang(std::sin(R + hk(k)), std::cos(R + hk(k)) * std::cos(e))) + sid);
      break;
    case 1:
      for (int k = 1; k <= 12; ++k) {
        const double y = std::sin(R + hk(k));
        const double x = std::cos(R + hk(k)) * std::cos(e) -
                         std::sin(hk(k)) * std::tan(phi) * std::sin(e);
        c[k] = modcircle(todeg(ang(y, x)) + sid);
      }
      break;
    case 2: {
      double q = r.asc - r.mc;
      if (q < 0) q += 360;
      q /= 3;
      c[1] = r.asc;
      c[5] = modcircle(r.mc + 180 + q);
      c[6] = modcircle(r.mc + 180 + 2 * q);
      q = modcircle(r.mc + 180) - r.asc;
      if (q < 0) q += 360;
      q /= 3;
      for (int j = 1; j <= 3; ++j) c[j + 1] = modcircle(r.asc + j * q);
      for (int j = 1; j <= 6; ++j) c[j + 6] = modcircle(c[j] + 180);
      break;
    }
    case 3: {
      const double b = modcircle(r.asc - 30);
      for (int k = 1; k <= 12; ++k) c[k] = modcircle(30 * k + b);
      break;
    }
    case 4:
      for (int k = 1; k <= 12; ++k)
        c[k] = modcircle(todeg(ang(std::sin(R + hk(k)) * std::cos(e), std::cos(R + hk(k)))) + sid);
      break;
    case 5: {
      const double n = std::asin(std::sin(R) * std::tan(phi) * std::tan(e));
      for (int k = 1; k <= 12; ++k) {
        const double h = modcircle(30 * k + 60);
        double s, cc;
        if (h >= 180) {
          s = -1;
          cc = h / 90 - 3;
        } else {
          s = 1;
          cc = h / 90 - 1;
        }
        const double th = torad(modcircle(todeg(R) + h + todeg(n) * cc));
        const double y = std::sin(th);
        const double x = std::cos(th) * std::cos(e) - std::tan(phi) * s * std::sin(e);
        c[k] = modcircle(todeg(ang(y, x)) + sid);
      }
      break;
    }
    case 6: {
      c[4] = modcircle2(torad(r.mc + 180 - sid));
      const double t = std::tan(phi);
      const double p1 = std::atan2(t, 3), p2 = std::atan(t / 3 * 2);
      double th = modcircle2(torad(30) + R);
      c[5] = modcircle2(func_1670(r, th, p1) + kPi);
      th = modcircle2(torad(30) + th);
      c[6] = modcircle2(func_1670(r, th, p2) + kPi);
      th = modcircle2(torad(30) + th);
      c[1] = func_1670(r, th, phi);
      th = modcircle2(torad(30) + th);
      c[2] = func_1670(r, th, p2);
      th = modcircle2(torad(30) + th);
      c[3] = func_1670(r, th, p1);
      for (int j = 1; j <= 6; ++j) {
        c[j] = modcircle(todeg(c[j]) + sid);
        c[j + 6] = modcircle(c[j] + 180);
      }
      break;
    }
    case 7:
      for (int k = 1; k <= 12; ++k) {
        const double h = torad(30 * k + 60.000001);
        double a = std::atan(std::tan(h) * std::cos(phi));
        if (a < 0) a += kPi;
        if (std::sin(h) < 0) a += kPi;
        const double y = std::sin(R + a);
        const double x = std::cos(R + a) * std::cos(e) - std::sin(a) * std::tan(phi) * std::sin(e);
        c[k] = modcircle(todeg(ang(y, x)) + sid);
      }
      break;
    default: {
      c[4] = modcircle(r.mc + 180 - sid);
      c[1] = modcircle(r.asc - sid);
      double rho = R + torad(30);
      c[5] = modcircle(func_1770(r, -1, &rho, 3) + 180);
      rho = R + torad(60);
      c[6] = modcircle(func_1770(r, -1, &rho, 1.5) + 180);
      rho = R + torad(120);
      c[2] = func_1770(r, 1, &rho, 1.5);
      rho = R + torad(150);
      c[3] = func_1770(r, 1, &rho, 3);
      for (int k = 1; k <= 12; ++k) {
        if (k <= 6) c[k] = modcircle(c[k] + sid);
        else c[k] = modcircle(c[k - 6] + 180);
      }
      break;
    }
  }
  // Where the first cusp formula gives the setting point: Regiomontanus, Topocentric and
  // Campanus half a turn on, Placidus undefined. Koch is undefined beyond the polar circles.
  const int system = d.house_system;
  if (ascendant_formula_sets(r)) {
    if (system == 1 || system == 6 || system == 7)
      for (int k = 1; k <= 12; ++k) c[k] = modcircle(c[k] + 180);
    if (system < 0 || system > 7)
      for (int k = 1; k <= 12; ++k) c[k] = std::nan("");
  }
  if (system == 5 && std::fabs(phi) >= kPi / 2 - e)
    for (int k = 1; k <= 12; ++k) c[k] = std::nan("");
  for (int k = 1; k <= 12; ++k) r.cusp[k] = c[k];
  r.cusp[13] = c[1];
}

}  // namespace literal
