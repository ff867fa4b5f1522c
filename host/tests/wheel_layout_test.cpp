// SPDX-License-Identifier: MIT
// The wheel's layout on crowded charts: no two text boxes meet, no text touches an angle line,
// every glyph stays near its true degree and keeps the bodies' order along its ring.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/wheel/wheel_layout.h"

using namespace host;

namespace {

double Mod360(double x) {
  double r = std::fmod(x, 360.0);
  return r < 0 ? r + 360.0 : r;
}

// Porphyry cusps: each quadrant between the angles in three.
WheelInput Chart(double asc, double mc, std::vector<WheelBody> bodies) {
  WheelInput in;
  in.asc = asc;
  in.mc = mc;
  const double q[4] = {asc, Mod360(mc + 180), Mod360(asc + 180), mc};
  for (int k = 0; k < 4; ++k) {
    double a = q[k], b = q[(k + 1) % 4], span = Mod360(b - a);
    for (int j = 0; j < 3; ++j) in.cusp[1 + 3 * k + j] = Mod360(a + span * j / 3);
  }
  in.inner = std::move(bodies);
  return in;
}

// The thirteen bodies of a chart (Sun .. Pluto, the nodes, fortune) at the given longitudes.
std::vector<WheelBody> Bodies(const std::vector<double>& lons) {
  static const int kIndex[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 12};
  std::vector<WheelBody> out;
  EXPECT_LE(lons.size(), std::size(kIndex));
  for (size_t i = 0; i < lons.size() && i < std::size(kIndex); ++i) out.push_back({kIndex[i], lons[i], i % 4 == 3});
  return out;
}

double Distance(double a, double b) {
  double d = Mod360(b - a);
  return d > 180 ? 360 - d : d;
}

void ExpectReadable(const WheelLayout& l, double max_shift) {
  for (size_t i = 0; i < l.texts.size(); ++i) {
    const PlacedText& a = l.texts[i];
    for (size_t j = i + 1; j < l.texts.size(); ++j) {
      const PlacedText& b = l.texts[j];
      EXPECT_FALSE(a.box.Intersects(b.box))
          << "'" << a.text << "' (" << a.owner << ") meets '" << b.text << "' (" << b.owner << ")";
    }
    for (const Segment& s : l.angle_lines)
      EXPECT_FALSE(s.Intersects(a.box)) << "'" << a.text << "' (" << a.owner << ") on an angle line";
  }
  for (const PlacedBody& b : l.bodies)
    EXPECT_LE(Distance(b.lon, b.shown), max_shift) << "body " << b.body;
  // Each ring and level keeps the order of the true degrees (no glyph jumps past another).
  for (int outer = 0; outer < 2; ++outer)
    for (int level = 0; level < 2; ++level) {
      std::vector<const PlacedBody*> ring;
      for (const PlacedBody& b : l.bodies)
        if (b.outer == (outer == 1) && b.level == level) ring.push_back(&b);
      std::sort(ring.begin(), ring.end(), [](auto* a, auto* b) { return a->lon < b->lon; });
      for (size_t i = 0; i + 1 < ring.size(); ++i) {
        double true_gap = Mod360(ring[i + 1]->lon - ring[i]->lon);
        double shown_gap = Mod360(ring[i + 1]->shown - ring[i]->shown);
        EXPECT_LT(shown_gap, 180 + true_gap) << "bodies " << ring[i]->body << " and " << ring[i + 1]->body;
      }
    }
}

// The page's drawings: texts half as large again; glyphs 2.6 times as large without the
// degrees, and so with every text at least 40 px (a narrow phone's bi-wheel).
struct PageDrawing {
  double scale;
  bool labels;
  double least;
};
constexpr PageDrawing kPageDrawings[] = {{1.5, true, 0}, {2.6, false, 0}, {2.6, false, 40}};

// The chart's own texts stand inside the zodiac ring, the others outside it, however wide the
// ring's sign glyphs made it.
void ExpectInsideTheZodiac(const WheelLayout& l) {
  EXPECT_GE(l.radii.zodiac_outer, kZodiacOuter);
  EXPECT_GE(l.radii.zodiac_outer - kZodiacInner, (kZodiacOuter - kZodiacInner) * l.sign_size / 28 - 1e-9);
  for (const PlacedText& t : l.texts) {
    const bool outside = t.outer || t.role == TextRole::kAngleName || t.role == TextRole::kAngleDegree ||
                         t.role == TextRole::kCuspLabel;
    for (double x : {t.box.x0, t.box.x1})
      for (double y : {t.box.y0, t.box.y1}) {
        const double r = std::hypot(x - kCentreX, y - kCentreY);
        if (outside) EXPECT_GT(r, l.radii.zodiac_outer) << "'" << t.text << "'";
        else EXPECT_LT(r, kZodiacInner) << "'" << t.text << "'";
      }
  }
}

TEST(WheelLayout, CrowdedChartsStayReadable) {
  struct Case {
    const char* name;
    WheelInput in;
    double max_shift;
    // A quadrant too short for two levels of the page's larger glyphs: they stand closer there
    // (as the layout's contract says), so the page's drawings are not checked on it.
    bool too_short_for_larger_texts = false;
  };
  const Case cases[] = {
      {"six bodies in ten degrees",
       Chart(200, 112, Bodies({10, 12, 13.5, 15, 17.2, 20, 75, 140, 250, 300, 330, 150, 95})), 16},
      {"Sun and Mercury 0 43' apart",
       Chart(15, 290, Bodies({100.0, 210, 100.72, 130, 160, 190, 220, 250, 280, 310, 340, 160, 40})), 10},
      {"two stelliums opposite",
       Chart(90, 0, Bodies({40, 42, 44, 46, 48, 220, 222, 224, 226, 228, 230, 50, 140})), 20},
      {"bodies on the angles",
       Chart(123.4, 33.9, Bodies({123.4, 123.0, 123.9, 33.9, 34.2, 303.4, 213.9, 214, 300, 60, 123.4, 303.4, 33.9})), 20},
      {"all bodies in one sign",
       Chart(15, 285, Bodies({120.5, 121, 123, 124, 125.5, 127, 128, 129, 130, 131, 20, 200, 149})), 22},
      {"ascendant and midheaven three degrees apart, far north",
       Chart(100, 97, Bodies({10, 30, 50, 70, 130, 150, 170, 190, 220, 250, 280, 310, 330})), 5},
      {"seven bodies in a quadrant of twenty degrees",
       Chart(100, 80, Bodies({81, 83, 86, 89, 92, 95, 98, 150, 190, 220, 250, 280, 330})), 12, true},
      {"stellium across 0 Aries and the ascendant",
       Chart(0.5, 270, Bodies({355, 357, 359, 0, 1, 2, 4, 6, 180, 90, 45, 200, 270.2})), 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WheelLayout l = LayOutWheel(c.in);
    ASSERT_EQ(l.bodies.size(), c.in.inner.size());
    ExpectReadable(l, c.max_shift);
    // The page's drawings: larger glyphs stand further from their degrees in a crowd (their
    // pointers show the true degrees), never on each other or on an angle line.
    if (c.too_short_for_larger_texts) continue;
    // On a narrow phone no text is smaller than a floor (the sign glyphs' ring widening for it).
    for (const PageDrawing& d : kPageDrawings) {
      SCOPED_TRACE(d.scale + d.least);
      WheelInput in = c.in;
      in.text_scale = d.scale;
      in.degree_labels = d.labels;
      in.least_size = d.least;
      WheelLayout big = LayOutWheel(in);
      ASSERT_EQ(big.bodies.size(), in.inner.size());
      ExpectReadable(big, 60);
      EXPECT_GT(big.radii.house_ring_inner, 40);  // room left for the aspect lines
      for (const PlacedText& t : big.texts)
        EXPECT_GE(t.size, std::max(d.least, 8 * d.scale * (d.labels ? 1 : 1.25)));
      EXPECT_GE(big.smallest_size, d.least);
      ExpectInsideTheZodiac(big);
    }
  }
}

TEST(WheelLayout, BiWheelRingsStayReadable) {
  WheelInput in = Chart(200, 112, Bodies({10, 12, 13.5, 15, 17.2, 20, 75, 140, 250, 300, 330, 150, 95}));
  in.outer = Bodies({11, 14, 16, 200, 201, 202, 203, 112, 112.5, 20, 21, 22, 290});
  WheelLayout l = LayOutWheel(in);
  ASSERT_EQ(l.bodies.size(), 26u);
  EXPECT_GT(l.radii.outer_ring_outer, kZodiacOuter);
  ExpectReadable(l, 30);
  // The page's drawings of a bi-wheel.
  for (const PageDrawing& d : kPageDrawings) {
    SCOPED_TRACE(d.scale + d.least);
    in.text_scale = d.scale;
    in.degree_labels = d.labels;
    in.least_size = d.least;
    const WheelLayout big = LayOutWheel(in);
    ExpectReadable(big, 60);
    EXPECT_GE(big.smallest_size, d.least);
    ExpectInsideTheZodiac(big);
  }
}

TEST(WheelLayout, CuspsOffTheAnglesHaveLinesAndLabelsOfTheirOwn) {
  auto count = [](const WheelLayout& l, TextRole role) {
    return std::count_if(l.texts.begin(), l.texts.end(),
                         [&](const PlacedText& t) { return t.role == role; });
  };
  // Quadrant cusps: 1, 4, 7 and 10 are the angles.
  WheelLayout l = LayOutWheel(Chart(200, 112, Bodies({10, 100, 190, 280})));
  EXPECT_EQ(l.plain_cusps, (std::vector<int>{2, 3, 5, 6, 8, 9, 11, 12}));
  EXPECT_EQ(count(l, TextRole::kCuspLabel), 8);
  EXPECT_EQ(count(l, TextRole::kAngleDegree), 4);
  EXPECT_EQ(count(l, TextRole::kAngleName), 4);
  // Whole signs: no cusp on an angle, twelve cusps of their own besides the four angles.
  WheelInput whole = Chart(15, 280, Bodies({10, 100, 190, 280}));
  for (int k = 1; k <= 12; ++k) whole.cusp[k] = 30.0 * (k - 1);
  l = LayOutWheel(whole);
  EXPECT_EQ(l.plain_cusps.size(), 12u);
  EXPECT_EQ(count(l, TextRole::kCuspLabel), 12);
  EXPECT_EQ(count(l, TextRole::kAngleDegree), 4);
  ExpectReadable(l, 10);
}

TEST(WheelLayout, SpreadKeepsOrderGapAndBounds) {
  // A crowd spreads symmetrically about its mean, a gap apart, in the input's order.
  std::vector<double> x = SpreadOnArc({10.2, 10, 10.1}, 0, 90, 4);
  EXPECT_NEAR(x[1], 10.1 - 4, 1e-9);
  EXPECT_NEAR(x[2], 10.1, 1e-9);
  EXPECT_NEAR(x[0], 10.1 + 4, 1e-9);
  // Against a bound, pushed the other way; alone and in room, left where it is.
  x = SpreadOnArc({1, 1.5, 50}, 0, 90, 4);
  EXPECT_NEAR(x[0], 0, 1e-9);
  EXPECT_NEAR(x[1], 4, 1e-9);
  EXPECT_NEAR(x[2], 50, 1e-9);
  // More than fit: the gap shrinks to fill the arc, nothing leaves it.
  x = SpreadOnArc({5, 5, 5, 5, 5}, 0, 8, 4);
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], 2.0 * i, 1e-9);
}

TEST(WheelLayout, SegmentsAndBoxes) {
  Box b{0, 0, 10, 10};
  EXPECT_TRUE((Segment{-5, 5, 15, 5}).Intersects(b));
  EXPECT_TRUE((Segment{2, 2, 3, 3}).Intersects(b));
  EXPECT_FALSE((Segment{-5, -1, 15, -1}).Intersects(b));
  EXPECT_FALSE((Segment{11, -5, 20, 30}).Intersects(b));
  EXPECT_TRUE(b.Intersects({9, 9, 20, 20}));
  EXPECT_FALSE(b.Intersects({10, 0, 20, 10}));
  // Symbols drawn as text carry the text presentation selector; plain letters do not.
  EXPECT_EQ(SymbolText("\u2609"), "\u2609\uFE0E");
  EXPECT_EQ(SymbolText("Q"), "Q");
}

}  // namespace
