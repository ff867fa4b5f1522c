// SPDX-License-Identifier: MIT
// The wheel's geometry; see wheel_layout.h.
#include "engine/wheel/wheel_layout.h"
#include "engine/chart/bodies.h"
#include "engine/model/angles.h"
#include "orbexa.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

#include "engine/chart/zodiac.h"

namespace host {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

// Font sizes, pixels, at a text scale of 1.
constexpr double kGlyphSize = 16, kDegreeSize = 9, kMinuteSize = 8, kHouseSize = 10,
                 kCuspSize = 9, kAngleNameSize = 10, kSignSize = 22;
// The zodiac ring holds its sign glyphs up to this size.
constexpr double kLargestSign = 28;

// The font sizes of one wheel, and whether its degrees are written.
struct Sizes {
  double glyph, degree, minute, house, cusp, angle_name, sign;
  bool labels;
};
Sizes SizesOf(const WheelInput& in) {
  const double k = in.text_scale > 0 ? in.text_scale : 1;
  const double least = in.least_size > 0 ? in.least_size : 0;
  auto at_least = [&](double size) { return std::max(size, least); };
  return {at_least(kGlyphSize * k), at_least(kDegreeSize * k),    at_least(kMinuteSize * k),
          at_least(kHouseSize * k), at_least(kCuspSize * k),      at_least(kAngleNameSize * k),
          at_least(std::min(kSignSize * k, kLargestSign)), in.degree_labels};
}
// The zodiac ring's outer radius for sign glyphs of `sign_size`: the ring of the file's wheel,
// widened outwards in proportion for glyphs larger than it holds (outwards: the bodies inside
// keep their room).
double ZodiacOuter(double sign_size) {
  const double ring = kZodiacOuter - kZodiacInner;
  return kZodiacInner + std::max(ring, ring * sign_size / kLargestSign);
}
// Room left between two discs, and between a disc and a line, pixels.
constexpr double kPad = 1.5;
// A glyph is stepped inwards (onto level 1) rather than pushed further than this from its
// true degree, where the ring has a level 1.
constexpr double kMaxShift = 7.0;
// Room between the zodiac (or the outer ring) and the cusp labels, pixels.
constexpr double kLabelsOff = 5;
// Two cusps closer than this are one point (a cusp on an angle is labelled as the angle).
constexpr double kSamePoint = 0.01;

// Width of one character in em of DejaVu Sans, a little generous.
double CharWidth(char32_t c) {
  if (c == 0xFE0E) return 0;
  if (c >= '0' && c <= '9') return 0.64;
  if (c == 0xB0) return 0.5;
  if (c == '\'') return 0.28;
  if (c == ' ') return 0.32;
  if (c >= 'A' && c <= 'Z') return 0.84;  // bold capitals too
  if (c < 0x80) return 0.62;
  return 0.92;  // the astrological symbols
}

std::vector<char32_t> Decode(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t v = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + k < s.size(); ++k) v = (v << 6) | (s[i + k] & 0x3F);
    out.push_back(v);
    i += n;
  }
  return out;
}

double Disc(const TextSize& t) { return std::hypot(t.w, t.h) / 2; }

// Angle (degrees) that a disc of radius `r` takes on each side at distance `radius` from the
// centre, with the padding.
double HalfAngle(double r, double radius) {
  double s = std::min(1.0, (r + kPad / 2) / radius);
  return std::asin(s) / kDeg;
}

struct Row {
  TextRole role;
  double size;
  double radius;   // centre of the row, pixels from the wheel's centre
  double disc;     // radius of the widest text of the row
};

// The rows of a body's token with the glyph at `glyph_radius`: glyph, degree and sign, minute
// and R; each row a disc's width below the last (above, `outward`, for the ring outside the
// zodiac). Sized for the widest texts they can hold.
std::vector<Row> TokenRows(const Sizes& z, double glyph_radius, bool outward = false) {
  const double g = Disc(MeasureText("\u2647\uFE0E", z.glyph));
  const double d = Disc(MeasureText("29\u2653\uFE0E", z.degree));
  const double m = Disc(MeasureText("59'R", z.minute));
  const double step = outward ? 1 : -1;
  std::vector<Row> rows = {{TextRole::kGlyph, z.glyph, glyph_radius, g}};
  if (!z.labels) return rows;
  rows.push_back({TextRole::kDegreeSign, z.degree, glyph_radius + step * (g + d + kPad), d});
  rows.push_back({TextRole::kMinute, z.minute, rows[1].radius + step * (d + m + kPad), m});
  return rows;
}

double TokenTop(const std::vector<Row>& rows) { return rows.back().radius + rows.back().disc; }
double TokenBottom(const std::vector<Row>& rows) { return rows.back().radius - rows.back().disc; }

// Angular gap between two tokens on the same level, and their clearance from an angle line.
double TokenGap(const std::vector<Row>& rows) {
  double gap = 0;
  for (const Row& r : rows) gap = std::max(gap, 2 * HalfAngle(r.disc, r.radius));
  return gap;
}
double TokenClearance(const std::vector<Row>& rows) {
  double c = 0;
  for (const Row& r : rows) c = std::max(c, HalfAngle(r.disc + kPad / 2, r.radius));
  return c;
}

PlacedText MakeText(TextRole role, int owner, bool outer, std::string text, double asc,
                    double lon, double radius, double size) {
  PlacedText t;
  t.role = role;
  t.owner = owner;
  t.outer = outer;
  t.size = size;
  t.x = WheelX(asc, lon, radius);
  t.y = WheelY(asc, lon, radius);
  TextSize m = MeasureText(text, size);
  t.box = {t.x - m.w / 2, t.y - m.h / 2, t.x + m.w / 2, t.y + m.h / 2};
  t.text = std::move(text);
  return t;
}

// The arcs between the walls (angle longitudes): an item at longitude `lon` falls in the arc
// that starts at the wall at or before it. Walls sorted, unwrapped from the first.
struct Arcs {
  std::vector<double> walls;  // ascending, walls[0] in [0, 360), each < walls[0] + 360
  explicit Arcs(std::vector<double> w) {
    for (double& x : w) x = modcircle(x);
    std::sort(w.begin(), w.end());
    walls = w;
  }
  size_t Count() const { return walls.size(); }
  // Arc index and the longitude unwrapped into [walls[0], walls[0] + 360).
  std::pair<size_t, double> Locate(double lon) const {
    double t = walls[0] + modcircle(lon - walls[0]);
    size_t k = 0;
    while (k + 1 < walls.size() && t >= walls[k + 1]) ++k;
    return {k, t};
  }
  double Start(size_t k) const { return walls[k]; }
  double End(size_t k) const { return k + 1 < walls.size() ? walls[k + 1] : walls[0] + 360.0; }
};

// Spreads items (desired longitudes) in the arcs between walls, `clear` degrees off each wall
// and `gap` apart. Returns the shown longitudes in the input's order; `fits` (when given) says
// for each item whether its arc had the room (else they stand closer, or on the wall).
std::vector<double> SpreadBetweenWalls(const std::vector<double>& lons, const Arcs& arcs,
                                       double gap, double clear,
                                       std::vector<bool>* fits = nullptr) {
  std::vector<double> shown(lons.size());
  if (fits) fits->assign(lons.size(), true);
  for (size_t k = 0; k < arcs.Count(); ++k) {
    std::vector<size_t> members;
    std::vector<double> desired;
    for (size_t i = 0; i < lons.size(); ++i) {
      auto [arc, t] = arcs.Locate(lons[i]);
      if (arc != k) continue;
      members.push_back(i);
      desired.push_back(t);
    }
    if (members.empty()) continue;
    double lo = arcs.Start(k) + clear, hi = arcs.End(k) - clear;
    const bool room = lo <= hi && (members.size() - 1) * gap <= hi - lo;
    if (lo > hi) lo = hi = (arcs.Start(k) + arcs.End(k)) / 2;
    std::vector<double> pos = SpreadOnArc(desired, lo, hi, gap);
    for (size_t m = 0; m < members.size(); ++m) {
      shown[members[m]] = modcircle(pos[m]);
      if (fits) (*fits)[members[m]] = room;
    }
  }
  return shown;
}

double Shift(double a, double b) { return Separation(a, b); }

// Spreads longitudes round the whole circle `gap` apart (at most 360 / n), cut open at the
// widest gap between them. Returns the shown longitudes in the input's order.
std::vector<double> SpreadOnCircle(const std::vector<double>& lons, double gap) {
  const size_t n = lons.size();
  if (n < 2) return lons;
  gap = std::min(gap, 360.0 / n);
  std::vector<double> sorted;
  for (double l : lons) sorted.push_back(modcircle(l));
  std::sort(sorted.begin(), sorted.end());
  double widest = -1, start = sorted[0];
  for (size_t i = 0; i < n; ++i) {
    double next = i + 1 < n ? sorted[i + 1] : sorted[0] + 360;
    if (next - sorted[i] > widest) {
      widest = next - sorted[i];
      start = next;
    }
  }
  // Unwrapped from the item after the widest gap; the spread may use that gap down to `gap`.
  std::vector<double> desired;
  for (double l : lons) desired.push_back(start + modcircle(l - start));
  const double slack = (widest - gap) / 2;
  std::vector<double> pos = SpreadOnArc(desired, start - slack, start + 360 - gap - slack, gap);
  for (double& p : pos) p = modcircle(p);
  return pos;
}

// Lays out one ring of bodies, with one or two levels (the glyph radii given), between the
// angle walls. Appends the bodies and their texts.
void LayOutRing(const Sizes& z, const std::vector<WheelBody>& bodies, bool outer, const Arcs& arcs,
                const std::vector<double>& glyph_radii, double asc, WheelLayout* out) {
  if (bodies.empty()) return;
  std::vector<std::vector<Row>> rows;
  for (double r : glyph_radii) rows.push_back(TokenRows(z, r, outer));
  std::vector<double> lons;
  for (const WheelBody& b : bodies) lons.push_back(modcircle(b.lon));
  const double gap0 = TokenGap(rows[0]);
  std::vector<bool> fits;
  std::vector<double> shown =
      SpreadBetweenWalls(lons, arcs, gap0, TokenClearance(rows[0]), &fits);
  std::vector<int> level(bodies.size(), 0);
  if (rows.size() > 1) {
    // Crowds: bodies in a row, each within one gap of the next, or all the bodies of an arc
    // too short for them. A crowd pushed too far from its degrees, or without room, takes
    // turns between the two levels.
    std::vector<size_t> order(bodies.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return arcs.Locate(lons[a]).second < arcs.Locate(lons[b]).second;
    });
    size_t start = 0;
    while (start < order.size()) {
      size_t end = start + 1;
      auto together = [&](size_t a, size_t b) {
        auto [arc_a, ta] = arcs.Locate(lons[a]);
        auto [arc_b, tb] = arcs.Locate(lons[b]);
        return tb - ta < gap0 || (arc_a == arc_b && !fits[a]);
      };
      while (end < order.size() && together(order[end - 1], order[end])) ++end;
      bool far = false;
      for (size_t i = start; i < end; ++i)
        far = far || !fits[order[i]] || Shift(lons[order[i]], shown[order[i]]) > kMaxShift;
      if (far)
        for (size_t i = start; i < end; ++i) level[order[i]] = static_cast<int>((i - start) % 2);
      start = end;
    }
    for (int l = 0; l < static_cast<int>(rows.size()); ++l) {
      std::vector<size_t> members;
      std::vector<double> mine;
      for (size_t i = 0; i < bodies.size(); ++i)
        if (level[i] == l) {
          members.push_back(i);
          mine.push_back(lons[i]);
        }
      std::vector<double> s = SpreadBetweenWalls(mine, arcs, TokenGap(rows[l]), TokenClearance(rows[l]));
      for (size_t m = 0; m < members.size(); ++m) shown[members[m]] = s[m];
    }
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    const WheelBody& b = bodies[i];
    const std::vector<Row>& r = rows[level[i]];
    PlacedBody p;
    p.body = b.body;
    p.outer = outer;
    p.lon = lons[i];
    p.shown = shown[i];
    p.level = level[i];
    // From the zodiac's edge at the true degree to the glyph's near side.
    const double from = outer ? out->radii.zodiac_outer + 1 : kZodiacInner - 1;
    const double to = outer ? r[0].radius - r[0].disc - kPad : r[0].radius + r[0].disc + kPad;
    p.pointer = {WheelX(asc, p.lon, from), WheelY(asc, p.lon, from), WheelX(asc, p.shown, to),
                 WheelY(asc, p.shown, to)};
    out->bodies.push_back(p);
    ZodiacPosition z = ToZodiac(b.lon);
    out->texts.push_back(MakeText(TextRole::kGlyph, b.body, outer, SymbolText(BodyGlyph(b.body)),
                                  asc, p.shown, r[0].radius, r[0].size));
    if (r.size() < 3) continue;  // the degrees are not written
    out->texts.push_back(MakeText(TextRole::kDegreeSign, b.body, outer,
                                  fmt::format("{}{}", z.degree, SymbolText(SignGlyph(z.sign))),
                                  asc, p.shown, r[1].radius, r[1].size));
    out->texts.push_back(MakeText(TextRole::kMinute, b.body, outer,
                                  fmt::format("{:02d}'{}", z.minute, b.retro ? "R" : ""), asc,
                                  p.shown, r[2].radius, r[2].size));
  }
}

}  // namespace

bool Box::Intersects(const Box& o) const {
  return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
}

bool Segment::Intersects(const Box& b) const {
  // Liang-Barsky clipping of the segment against the box.
  double t0 = 0, t1 = 1, dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - b.x0, b.x1 - x0, y0 - b.y0, b.y1 - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] <= 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 >= t1) return false;
  }
  return true;
}

std::string SymbolText(const char* symbol) {
  std::string s = symbol;
  if (!s.empty() && static_cast<unsigned char>(s[0]) >= 0x80) s += "\uFE0E";
  return s;
}

TextSize MeasureText(const std::string& utf8, double size) {
  double w = 0;
  bool symbol = false;
  for (char32_t c : Decode(utf8)) {
    w += CharWidth(c);
    symbol = symbol || (c >= 0x2000 && c != 0xFE0E);
  }
  // Centred on the middle of the box, digits and capitals reach 0.4 em up and down; the
  // symbols' descenders (Virgo, Scorpio) 0.55 em.
  return {w * size + 1, (symbol ? 1.1 : 0.82) * size + 1};
}

double WheelX(double asc, double lon, double r) {
  return kCentreX + r * std::cos((180.0 + lon - asc) * kDeg);
}
double WheelY(double asc, double lon, double r) {
  return kCentreY - r * std::sin((180.0 + lon - asc) * kDeg);
}

std::vector<double> SpreadOnArc(const std::vector<double>& desired, double lo, double hi,
                                double gap) {
  const size_t n = desired.size();
  std::vector<double> out(n);
  if (n == 0) return out;
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return desired[a] < desired[b]; });
  if (n > 1 && (n - 1) * gap > hi - lo) gap = (hi - lo) / (n - 1);
  // With y_i = x_i - i * gap the gaps become "y never decreases": the closest such y is the
  // pool-adjacent-violators fit, then clamped into the arc (which keeps it ordered).
  struct Block {
    double sum;
    size_t count;
    double Mean() const { return sum / count; }
  };
  std::vector<Block> blocks;
  for (size_t i = 0; i < n; ++i) {
    blocks.push_back({desired[order[i]] - i * gap, 1});
    while (blocks.size() > 1 && blocks[blocks.size() - 2].Mean() > blocks.back().Mean()) {
      Block b = blocks.back();
      blocks.pop_back();
      blocks.back().sum += b.sum;
      blocks.back().count += b.count;
    }
  }
  const double ylo = lo, yhi = hi - (n - 1) * gap;
  size_t i = 0;
  for (const Block& b : blocks)
    for (size_t k = 0; k < b.count; ++k, ++i)
      out[order[i]] = std::clamp(b.Mean(), ylo, std::max(ylo, yhi)) + i * gap;
  return out;
}

WheelLayout LayOutWheel(const WheelInput& in) {
  WheelLayout out;
  const double asc = modcircle(in.asc), mc = modcircle(in.mc);
  const bool bi = !in.outer.empty();
  const Arcs walls({asc, mc, modcircle(asc + 180), modcircle(mc + 180)});

  // The chart's bodies: one ring of two levels inside the zodiac; a bi-wheel's outer ring
  // outside it.
  const Sizes z = SizesOf(in);
  out.sign_size = z.sign;
  out.radii.zodiac_outer = ZodiacOuter(z.sign);
  const double glyph_disc = Disc(MeasureText("\u2647\uFE0E", z.glyph));
  const double glyph0 = kZodiacInner - 12 - glyph_disc;
  const double glyph1 = TokenBottom(TokenRows(z, glyph0)) - kPad - glyph_disc;
  const double band_inner = TokenBottom(TokenRows(z, glyph1)) - kPad;
  LayOutRing(z, in.inner, false, walls, {glyph0, glyph1}, asc, &out);
  double labels_from = out.radii.zodiac_outer;
  if (bi) {
    const double outer_glyph = out.radii.zodiac_outer + 12 + glyph_disc;
    LayOutRing(z, in.outer, true, walls, {outer_glyph}, asc, &out);
    labels_from = TokenTop(TokenRows(z, outer_glyph, true)) + kPad;
    out.radii.outer_ring_outer = labels_from;
  }
  out.radii.body_band_inner = band_inner;

  // House numbers in the ring inside the bodies, at the middle of each house.
  const double house_disc = Disc(MeasureText("12", z.house));
  const double house_r = band_inner - kPad - house_disc;
  out.radii.house_ring_inner = house_r - house_disc - kPad;
  std::vector<double> mids;
  for (int k = 1; k <= 12; ++k) {
    double c = in.cusp[k], next = in.cusp[k == 12 ? 1 : k + 1];
    mids.push_back(modcircle(c + modcircle(next - c) / 2));
  }
  // Where a quadrant is too narrow for its numbers (the angles close together, far north or
  // south), its houses go unnumbered: their cusps' degrees still stand outside.
  std::vector<bool> house_fits;
  std::vector<double> house_at = SpreadBetweenWalls(mids, walls, 2 * HalfAngle(house_disc, house_r),
                                                    HalfAngle(house_disc + kPad / 2, house_r),
                                                    &house_fits);
  for (int k = 1; k <= 12; ++k)
    if (house_fits[k - 1])
      out.texts.push_back(MakeText(TextRole::kHouseNumber, k, false, std::to_string(k), asc,
                                 house_at[k - 1], house_r, z.house));

  // Outside the zodiac: each angle's degree and name, fixed at the angle; the other cusps'
  // degrees spread between them.
  auto degree_text = [](double lon) {
    ZodiacPosition z = ToZodiac(lon);
    return fmt::format("{}\u00B0{}{:02d}'", z.degree, SymbolText(SignGlyph(z.sign)), z.minute);
  };
  // Without degrees, the angles' names stand where the degrees would begin.
  const double cusp_disc = z.labels ? Disc(MeasureText("29\u00B0\u2653\uFE0E59'", z.cusp)) : 0;
  const double name_disc = Disc(MeasureText("MC", z.angle_name));
  const double cusp_r = labels_from + kLabelsOff + cusp_disc;
  const double name_r = z.labels ? cusp_r + cusp_disc + name_disc + kPad : cusp_r + name_disc;
  out.radii.angle_line_outer = z.labels ? cusp_r - cusp_disc - kPad : cusp_r - kLabelsOff + kPad;
  out.radii.extent = name_r + name_disc;
  const std::pair<int, double> angles[] = {
      {1, asc}, {10, mc}, {7, modcircle(asc + 180)}, {4, modcircle(mc + 180)}};
  const char* const names[] = {"", "AC", "", "", "IC", "", "", "DC", "", "", "MC"};
  // The four angles and the other cusps, spread round the circle together: the angles' labels
  // stay on their lines unless cusps crowd them (far north or south).
  std::vector<double> label_lons;
  std::vector<int> label_cusp;
  for (const auto& [cusp, lon] : angles) {
    label_lons.push_back(lon);
    label_cusp.push_back(cusp);
  }
  for (int k = 1; k <= 12; ++k) {
    bool on_angle = false;
    for (const auto& a : angles) on_angle = on_angle || Shift(in.cusp[k], a.second) < kSamePoint;
    if (on_angle) continue;
    out.plain_cusps.push_back(k);
    label_lons.push_back(modcircle(in.cusp[k]));
    label_cusp.push_back(k);
  }
  std::vector<double> label_at = label_lons;
  if (z.labels) {
    label_at = SpreadOnCircle(label_lons, 2 * HalfAngle(cusp_disc, cusp_r));
  } else {
    // Only the angles' names stand outside: spread among themselves (far north or south the
    // angles come close together).
    const std::vector<double> names_at =
        SpreadOnCircle({label_lons.begin(), label_lons.begin() + 4}, 2 * HalfAngle(name_disc, name_r));
    std::copy(names_at.begin(), names_at.end(), label_at.begin());
  }
  for (size_t i = 0; i < label_lons.size(); ++i) {
    const int cusp = label_cusp[i];
    if (z.labels)
      out.texts.push_back(MakeText(i < 4 ? TextRole::kAngleDegree : TextRole::kCuspLabel, cusp,
                                   false, degree_text(label_lons[i]), asc, label_at[i], cusp_r,
                                   z.cusp));
    if (i < 4)
      out.texts.push_back(MakeText(TextRole::kAngleName, cusp, false, names[cusp], asc,
                                   label_at[i], name_r, z.angle_name));
  }

  out.smallest_size = z.sign;
  for (const PlacedText& t : out.texts) out.smallest_size = std::min(out.smallest_size, t.size);

  for (const auto& a : angles)
    out.angle_lines.push_back({WheelX(asc, a.second, out.radii.house_ring_inner),
                               WheelY(asc, a.second, out.radii.house_ring_inner),
                               WheelX(asc, a.second, out.radii.angle_line_outer),
                               WheelY(asc, a.second, out.radii.angle_line_outer)});
  return out;
}

}  // namespace host
