// SPDX-License-Identifier: MIT
// The Moon's geocentric longitude and latitude from the leading terms of a trigonometric lunar
// theory, the lunar node (mean, or true by a periodic series), the part of fortune, copies of
// the ascendant and midheaven, and the south node.
#include <cmath>

#include "lunar_theory.h"
#include "orbexa.h"

using namespace orbexa::ephemeris;

MoonPos::MoonPos(RADIX* r, DEFAULTS* d) : radix(r), defaults(d) {}

double MoonPos::modulus(double x, double m) { return reduce(x, m); }

double MoonPos::moc(double x) { return modulus(x, kMoonTwoPi); }

namespace orbexa::ephemeris {

MoonArguments moon_arguments(double jd) {
  const double T = moon_centuries(jd);
  double x[5], reduced[5];
  moon_mean_angles(T, x);
  for (int k = 0; k < 5; ++k) reduced[k] = reduce_positive(x[k], kMoonTwoPi);
  return moon_arguments_of(T, reduced);
}

}  // namespace orbexa::ephemeris

namespace {

using orbexa::ephemeris::MoonArguments;
using orbexa::ephemeris::MoonSums;

double moon_longitude(const MoonArguments& a, const MoonSums& s, double sid_offset) {
  const double lambda = reduce_positive(a.L0 + s.s1 * kArcsecond, kMoonTwoPi);
  double lon = to_degrees(lambda);
  if (sid_offset != 0) lon = circle(sid_offset + lon);
  return lon;
}

double node_longitude(const MoonArguments& a, const MoonSums& s, double sid_offset,
                      unsigned char mean_node) {
  double node = a.N;
  if (mean_node == 0) node = reduce_positive(a.N + (s.s4 / 3600) * kMoonDegree, kMoonTwoPi);
  double lon = to_degrees(node);
  if (sid_offset != 0) lon = circle(sid_offset + lon);
  return lon;
}

}  // namespace

namespace orbexa::ephemeris {

void moon_and_node(double jd_a, double jd_b, double sid_offset, unsigned char mean_node,
                   MoonAndNode& at_a, MoonAndNode& at_b) {
  const MoonArguments a = moon_arguments(jd_a), b = moon_arguments(jd_b);
  MoonSums sa, sb;
  moon_longitude_node_series(a, b, sa, sb);
  at_a = MoonAndNode{moon_longitude(a, sa, sid_offset),
                     node_longitude(a, sa, sid_offset, mean_node)};
  at_b = MoonAndNode{moon_longitude(b, sb, sid_offset),
                     node_longitude(b, sb, sid_offset, mean_node)};
}

}  // namespace orbexa::ephemeris

namespace {

// What calc_moon writes, from the arguments and sums at the record's jd.
void store_moon(RADIX& r, unsigned char mean_node, const MoonArguments& a, const MoonSums& s) {
  r.lon[2] = moon_longitude(a, s, r.sid_offset);
  r.lat[2] = to_degrees(s.s3 * kArcsecond);
  r.lon[11] = node_longitude(a, s, r.sid_offset, mean_node);

  for (int i = 11; i <= 15; ++i) {
    r.lat[i] = 0;
    r.speed[i] = 0;
    r.retro[i] = 0;
  }
  r.lon[12] = remainder_360(r.asc + 360 + r.lon[2] - r.lon[1]);
  r.lon[13] = r.asc;
  r.lon[14] = r.mc;
  r.lon[15] = remainder_360(r.lon[11] + 180);
}

}  // namespace

namespace orbexa::ephemeris {

void chart_moon(RADIX& r, unsigned char mean_node, MoonAndNode& at_after,
                MoonAndNode& at_before) {
  const double after_jd = r.jd + 0.5;
  const double before_jd = after_jd - 1;
  const double jd[3] = {r.jd, after_jd, before_jd};
  MoonArguments a[3];
  MoonSums s[3];
  moon_of_three(jd, a, s);
  store_moon(r, mean_node, a[0], s[0]);
  at_after = MoonAndNode{moon_longitude(a[1], s[1], r.sid_offset),
                         node_longitude(a[1], s[1], r.sid_offset, mean_node)};
  at_before = MoonAndNode{moon_longitude(a[2], s[2], r.sid_offset),
                          node_longitude(a[2], s[2], r.sid_offset, mean_node)};
}

}  // namespace orbexa::ephemeris

// Needs jd, sid_offset, asc, mc and the Sun's lon[1] of the same chart: the part of fortune
// is formed from them.
void MoonPos::calc_moon() {
  const MoonArguments a = moon_arguments(radix->jd);
  store_moon(*radix, defaults->mean_node, a, moon_series(a));
}
