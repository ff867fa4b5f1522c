// SPDX-License-Identifier: MIT
#include "moon_literal.h"

#include <cmath>

#include "orbexa.h"

namespace moon_literal {

using orbexa::ephemeris::kArcsecond;
using orbexa::ephemeris::MoonArguments;
using orbexa::ephemeris::MoonSums;
using std::sin;

MoonSums series(const MoonArguments& a) {
  const double T = a.T, L0 = a.L0, F = a.F, l = a.l, lp = a.lp, D = a.D;
  MoonSums s;
  double s1 = 0;
  s1 = s1 + 22640 * sin(l);
  s1 = s1 - 4586 * sin(l - 2 * D);
  s1 = s1 + 2370 * sin(2 * D);
  s1 = s1 + 769 * sin(2 * l);
  s1 = s1 - 668 * sin(lp);
  s1 = s1 - 412 * sin(2 * F);
  s1 = s1 - 212 * sin(2 * l - 2 * D);
  s1 = s1 - 206 * sin(l + lp - 2 * D);
  s1 = s1 + 192 * sin(l + 2 * D);
  s1 = s1 - 165 * sin(lp - 2 * D);
  s1 = s1 + 148 * sin(l - lp);
  s1 = s1 - 125 * sin(D);
  s1 = s1 - 110 * sin(l + lp);
  s1 = s1 - 55 * sin(2 * F - 2 * D);
  s1 = s1 - 45 * sin(l + 2 * F);
  s1 = s1 + 40 * sin(l - 2 * F);
  s1 = s1 - 38 * sin(l - 4 * D);
  s1 = s1 + 36 * sin(3 * l);
  s1 = s1 - 31 * sin(2 * l - 4 * D);
  s1 = s1 + 28 * sin(l - lp - 2 * D);
  s1 = s1 - 24 * sin(lp + 2 * D);
  s1 = s1 + 19 * sin(l - D);
  s1 = s1 + 18 * sin(lp + D);
  s1 = s1 + 15 * sin(l - lp + 2 * D);
  s1 = s1 + 14 * sin(3.4 - 2.34 * T);
  s1 = s1 + 14 * sin(2 * l + 2 * D);
  s1 = s1 + 14 * sin(4 * D);
  s1 = s1 - 13 * sin(3 * l - 2 * D);
  s1 = s1 + 10 * sin(2 * l - lp);
  s1 = s1 - 10 * sin(L0 - F);
  s1 = s1 + 9 * sin(l - 2 * F - 2 * D);
  s1 = s1 - 9 * sin(2 * l + lp - 2 * D);
  s1 = s1 - 8 * sin(l + D);
  s1 = s1 - 8 * sin(2 * lp - 2 * D);
  s1 = s1 - 8 * sin(2 * l + lp);
  s1 = s1 - 7 * sin(2 * lp);
  s1 = s1 - 7 * sin(l + 2 * lp - 2 * D);
  s1 = s1 - 6 * sin(l - 2 * F + 2 * D);
  s1 = s1 - 6 * sin(2 * F + 2 * D);
  s.s1 = s1;

  double s2 = 0;
  s2 = s2 + 22609 * sin(l);
  s2 = s2 - 4578 * sin(l - 2 * D);
  s2 = s2 + 2373 * sin(2 * D);
  s2 = s2 + 768 * sin(2 * l);
  s2 = s2 + 193 * sin(l - 2 * D);
  s2 = s2 - 182 * sin(l + lp - 2 * D);
  s2 = s2 - 165 * sin(lp - 2 * D);
  s2 = s2 - 153 * sin(2 * l - 2 * D);
  s2 = s2 - 139 * sin(lp - l);
  s2 = s2 - 127 * sin(lp);
  s2 = s2 - 115 * sin(l + lp);
  s2 = s2 - 113 * sin(D);
  s2 = s2 - 85 * sin(2 * F - l);
  s2 = s2 - 52 * sin(2 * F - 2 * D);
  s2 = s2 + 51 * sin(3 * l);
  s2 = s2 - 39 * sin(l - 4 * D);
  s2 = s2 - 34 * sin(2 * l - 4 * D);
  s.s2 = s2;

  double s3 = 18520 * sin(F + s2 * kArcsecond);
  s3 = s3 - 526 * sin(F - 2 * D);
  s3 = s3 + 44 * sin(l + F - 2 * D);
  s3 = s3 - 31 * sin(F - l + 2 * D);
  s3 = s3 - 23 * sin(lp + F - 2 * D);
  s3 = s3 - 11 * sin(lp + 2 * D);
  s3 = s3 - 6 * sin(F - 4 * D + l);
  s3 = s3 - 6 * sin(3 * F);
  s.s3 = s3;

  double s4 = 0;
  s4 = s4 + 5392 * sin(2 * F - 2 * D);
  s4 = s4 - 541 * sin(lp);
  s4 = s4 - 442 * sin(2 * D);
  s4 = s4 + 423 * sin(2 * F);
  s4 = s4 - 291 * sin(2 * l - 2 * F);
  s4 = s4 + 221 * sin(lp + 2 * F - 2 * D);
  s4 = s4 - 176 * sin(l - 2 * D);
  s4 = s4 + 147 * sin(l - 2 * F);
  s4 = s4 - 11 * sin(4 * F - 2 * D);
  s4 = s4 + 118 * sin(l);
  s4 = s4 + 117 * sin(lp - 2 * F + 2 * D);
  s4 = s4 - 71 * sin(4 * F - 4 * D);
  s4 = s4 - 63 * sin(l + 2 * F - 2 * D);
  s4 = s4 - 56 * sin(l - 2 * F + 2 * D);
  s4 = s4 - 54 * sin(2 * l - 2 * D);
  s4 = s4 + 30 * sin(lp - 2 * D);
  s4 = s4 - 17 * sin(l + 2 * D);
  s4 = s4 + 15 * sin(l + 2 * F);
  s4 = s4 + 14 * sin(l - D);
  s4 = s4 - 11 * sin(lp - 2 * F);
  s4 = s4 - 11 * sin(l + lp - 2 * D);
  s.s4 = s4;
  return s;
}

Result evaluate(double jd) {
  using orbexa::ephemeris::kMoonDegree;
  using orbexa::ephemeris::kMoonTwoPi;
  using orbexa::ephemeris::reduce;
  const MoonArguments a = orbexa::ephemeris::moon_arguments(jd);
  const MoonSums s = series(a);
  Result r;
  r.lon = todeg(reduce(a.L0 + s.s1 * kArcsecond, kMoonTwoPi));
  r.lat = todeg(s.s3 * kArcsecond);
  r.true_node = todeg(reduce(a.N + (s.s4 / 3600) * kMoonDegree, kMoonTwoPi));
  r.mean_node = todeg(a.N);
  return r;
}

}  // namespace moon_literal
