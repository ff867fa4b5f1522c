// SPDX-License-Identifier: MIT
// The house cusps of a chart in nine systems, from the angles already in the record (ramc,
// obliquity, sidereal offset, ascendant, midheaven) and the latitude.
//
// The systems whose opposite cusps are the exact reflections of each other through the centre
// (Meridian, Regiomontanus, Morinus, Koch, Campanus) compute cusps 1 to 6 and set 7 to 12 half a
// turn on; evaluating the second half separately differs only in the last bits. Where Placidus or
// Koch is undefined (beyond the polar circles: Placidus for part of the day, and where the
// ascendant formula gives the setting point; Koch all day), the chart falls back to Porphyry,
// so a chart record never receives NaN cusps.
#include <cmath>

#include "house_math.h"
#include "model/host_yield.h"
#include "orbexa.h"

namespace {

using namespace orbexa::houses;

// What every system reads of the record, with the trigonometry that several share.
struct Chart {
  double ramc, obliq, lat, sid, asc, mc;
  double sin_obliq, cos_obliq, tan_lat, sin_ramc, cos_ramc;
};

using Cusps = double[14];

// sin and cos of H_k = 30 k + 60 degrees for k = 1 .. 6 (90 to 240 degrees), entry 0 unused.
constexpr double kRoot3Half = 0.8660254037844386;
constexpr double kSinH[7] = {0, 1.0, kRoot3Half, 0.5, 0.0, -0.5, -kRoot3Half};
constexpr double kCosH[7] = {0, 0.0, -0.5, -kRoot3Half, -1.0, -kRoot3Half, -0.5};

// sin and cos of ramc + H_k by the angle sums, from one sine and cosine of ramc.
struct Rotated {
  double sin, cos;
};
Rotated rotated(const Chart& c, int k) {
  return Rotated{c.sin_ramc * kCosH[k] + c.cos_ramc * kSinH[k],
                 c.cos_ramc * kCosH[k] - c.sin_ramc * kSinH[k]};
}

double to_cusp(const Chart& c, double direction) {
  return circle(to_degrees(direction) + c.sid);
}

void opposite_half(Cusps cusp) {
  for (int k = 1; k <= 6; ++k) cusp[k + 6] = circle(cusp[k] + 180.0);
}

// Equal steps of right ascension from the midheaven, projected along hour circles.
void meridian(const Chart& c, Cusps cusp) {
  for (int k = 1; k <= 6; ++k) {
    const Rotated h = rotated(c, k);
    cusp[k] = to_cusp(c, pair_direction(h.sin, h.cos * c.cos_obliq));
  }
  opposite_half(cusp);
}

// Equal steps on the equator, position circles with poles tan p = sin H tan phi.
void regiomontanus(const Chart& c, Cusps cusp) {
  for (int k = 1; k <= 6; ++k) {
    const Rotated h = rotated(c, k);
    const double x = h.cos * c.cos_obliq - kSinH[k] * c.tan_lat * c.sin_obliq;
    cusp[k] = to_cusp(c, pair_direction(h.sin, x));
  }
  opposite_half(cusp);
}

// Each quadrant between the angles in three equal arcs of longitude; the angles already carry
// the sidereal offset.
void porphyry(const Chart& c, Cusps cusp) {
  const double asc = c.asc, mc = c.mc;
  double q = asc - mc;
  if (q < 0.0) q += 360.0;
  q /= 3.0;
  cusp[1] = asc;
  cusp[5] = circle(mc + 180.0 + q);
  cusp[6] = circle(mc + 180.0 + 2.0 * q);
  q = circle(mc + 180.0) - asc;
  if (q < 0.0) q += 360.0;
  q /= 3.0;
  for (int j = 1; j <= 3; ++j) cusp[j + 1] = circle(asc + j * q);
  for (int j = 1; j <= 6; ++j) cusp[j + 6] = circle(cusp[j] + 180.0);
}

void equal(const Chart& c, Cusps cusp) {
  const double b = circle(c.asc - 30.0);
  for (int k = 1; k <= 12; ++k) cusp[k] = circle(30.0 * k + b);
}

// Equal steps of right ascension projected onto the ecliptic along circles through its poles.
void morinus(const Chart& c, Cusps cusp) {
  for (int k = 1; k <= 6; ++k) {
    const Rotated h = rotated(c, k);
    cusp[k] = to_cusp(c, pair_direction(h.sin * c.cos_obliq, h.cos));
  }
  opposite_half(cusp);
}

// Trisection of the time the midheaven's degree takes to rise; false where the ascensional
// difference is undefined.
bool koch(const Chart& c, Cusps cusp) {
  const double n = std::asin(c.sin_ramc * c.tan_lat * std::tan(c.obliq));
  if (std::isnan(n)) return false;
  const double ramc_deg = to_degrees(c.ramc), n_deg = to_degrees(n);
  // tan phi * s * sin e with s = +-1 is exactly s * (tan phi * sin e).
  const double lat_term = c.tan_lat * c.sin_obliq;
  for (int k = 1; k <= 6; ++k) {
    const double h = circle(30.0 * k + 60.0);
    double s, share;
    if (h >= 180.0) {
      s = -1.0;
      share = h / 90.0 - 3.0;
    } else {
      s = 1.0;
      share = h / 90.0 - 1.0;
    }
    const double theta = to_radians(circle(ramc_deg + h + n_deg * share));
    const double x = std::cos(theta) * c.cos_obliq - s * lat_term;
    cusp[k] = to_cusp(c, pair_direction(std::sin(theta), x));
  }
  opposite_half(cusp);
  return true;
}

// Poles tan p = tan(phi) / 3 and 2 tan(phi) / 3 for the intermediate cusps, 30-degree steps of
// oblique ascension from the midheaven.
void topocentric(const Chart& c, Cusps cusp) {
  cusp[4] = modcircle2(to_radians(c.mc + 180.0 - c.sid));  // radians until the end
  const double t = std::tan(c.lat);
  const double p1 = std::atan2(t, 3.0);
  const double p2 = std::atan(t / 3.0 * 2.0);
  const double step = to_radians(30.0);
  double theta = modcircle2(step + c.ramc);
  cusp[5] = modcircle2(pole_cusp(c.obliq, theta, p1) + kPi);
  theta = modcircle2(step + theta);
  cusp[6] = modcircle2(pole_cusp(c.obliq, theta, p2) + kPi);
  theta = modcircle2(step + theta);
  cusp[1] = pole_cusp(c.obliq, theta, c.lat);
  theta = modcircle2(step + theta);
  cusp[2] = pole_cusp(c.obliq, theta, p2);
  theta = modcircle2(step + theta);
  cusp[3] = pole_cusp(c.obliq, theta, p1);
  for (int j = 1; j <= 6; ++j) {
    cusp[j] = circle(to_degrees(cusp[j]) + c.sid);
    cusp[j + 6] = circle(cusp[j] + 180.0);
  }
}

// Equal steps on the prime vertical carried to the equator. The extra millionth of a degree
// keeps the tangent finite at 90 and 270 degrees.
void campanus(const Chart& c, Cusps cusp) {
  const double cos_lat = std::cos(c.lat);
  for (int k = 1; k <= 6; ++k) {
    const double h = to_radians(30.0 * k + 60.000001);
    double a = std::atan(std::tan(h) * cos_lat);
    if (a < 0.0) a += kPi;
    if (std::sin(h) < 0.0) a += kPi;
    const double y = std::sin(c.ramc + a);
    const double x = std::cos(c.ramc + a) * c.cos_obliq - std::sin(a) * c.tan_lat * c.sin_obliq;
    cusp[k] = to_cusp(c, pair_direction(y, x));
  }
  opposite_half(cusp);
}

// Trisection of the semi-arcs; false where a semi-arc is undefined.
bool placidus(const Chart& c, Cusps cusp) {
  const PlacidusFrame frame{c.sin_ramc, c.cos_ramc, c.sin_obliq / c.cos_obliq, c.tan_lat,
                            c.cos_obliq};
  // The four intermediate cusps start at ramc + 30, 60, 120, 150 degrees (sin and cos by the
  // angle sums): f = -1 and divisor 3, -1 and 1.5, +1 and 1.5, +1 and 3.
  const double half = 0.5, root3_half = 0.8660254037844386;
  const double cos_step[4] = {root3_half, half, -half, -root3_half};
  const double sin_step[4] = {half, root3_half, root3_half, half};
  const double f[4] = {-1.0, -1.0, 1.0, 1.0};
  const double divisor[4] = {3.0, 1.5, 1.5, 3.0};
  SemiArcLane lane[4];
  for (int i = 0; i < 4; ++i) {
    lane[i] = SemiArcLane{f[i], divisor[i], c.sin_ramc * cos_step[i] + c.cos_ramc * sin_step[i],
                          c.cos_ramc * cos_step[i] - c.sin_ramc * sin_step[i]};
  }
  if (!placidus_semi_arcs(frame, lane, 4, false)) return false;
  cusp[4] = circle(c.mc + 180.0 - c.sid);
  cusp[1] = circle(c.asc - c.sid);
  cusp[5] = circle(lane[0].longitude + 180.0);
  cusp[6] = circle(lane[1].longitude + 180.0);
  cusp[2] = lane[2].longitude;
  cusp[3] = lane[3].longitude;
  for (int k = 1; k <= 6; ++k) cusp[k] = circle(cusp[k] + c.sid);
  opposite_half(cusp);
  return true;
}

}  // namespace

namespace orbexa::houses {

void cast_houses(RADIX* r, const DEFAULTS* d, const FrameTrig& t) {
  Chart c{};
  c.ramc = r->ramc;
  c.obliq = r->obliq;
  c.lat = r->geolat;
  c.sid = r->sid_offset;
  c.asc = r->asc;
  c.mc = r->mc;
  const signed char system = d->house_system;
  c.sin_obliq = t.sin_obliq;
  c.cos_obliq = t.cos_obliq;
  c.tan_lat = t.tan_lat;
  c.sin_ramc = t.sin_ramc;
  c.cos_ramc = t.cos_ramc;

  // Beyond the polar circles the first cusp formula of several systems gives the setting point
  // for part of the day (see ascendant_formula_sets): Regiomontanus, Topocentric and Campanus
  // then take every cusp half a turn on, so that the first is the rising point; Placidus, whose
  // trisection needs the rising point, falls back to Porphyry there. Every Koch cusp is an
  // ascendant formula for its own sidereal time, each of which may give its setting point
  // there: Koch is not cast beyond the polar circles at all.
  const bool sets = system != 0 && system != 2 && system != 3 && system != 4 &&
                    ascendant_formula_sets(r, t);
  Cusps cusp = {};
  switch (system) {
    case 0: meridian(c, cusp); break;
    case 1: regiomontanus(c, cusp); break;
    case 2: porphyry(c, cusp); break;
    case 3: equal(c, cusp); break;
    case 4: morinus(c, cusp); break;
    case 5:
      if (beyond_polar_circle(c.lat, c.obliq) || !koch(c, cusp)) porphyry(c, cusp);
      break;
    case 6: topocentric(c, cusp); break;
    case 7: campanus(c, cusp); break;
    default:
      if (sets || !placidus(c, cusp)) porphyry(c, cusp);
      break;
  }
  if (sets && (system == 1 || system == 6 || system == 7))
    for (int k = 1; k <= 12; ++k) cusp[k] = circle(cusp[k] + 180.0);
  for (int k = 1; k <= 12; ++k) r->cusp[k] = cusp[k];
  r->cusp[13] = cusp[1];
  orbexa::yield_to_host();
}

}  // namespace orbexa::houses

// Porphyry and Equal need only the angles; every other system the frame's trigonometry.
void Angles::houses() {
  const signed char system = defaults->house_system;
  const FrameTrig t = system == 2 || system == 3 ? FrameTrig{} : frame_trig(radix);
  orbexa::houses::cast_houses(radix, defaults, t);
}
