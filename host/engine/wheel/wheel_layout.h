// SPDX-License-Identifier: MIT
// Where everything of the chart wheel goes, as plain geometry: the body glyphs spread along
// their ring (and stepped inwards where the ring is crowded), their labels (degree and sign,
// minute and R), the house numbers, the cusp and angle labels outside the zodiac, and the angle
// lines. Every text is a box (an estimate of its ink, generous) inside a disc; the layout keeps
// the discs apart, so no two boxes meet and no box touches an angle line (unless a quadrant is
// too short even for two levels of glyphs: then they stand closer). Nothing here draws.
//
// Coordinates: pixels, x to the right, y downwards, the wheel's centre at (kCentreX, kCentreY);
// the ascendant lies at the left and longitudes grow counter-clockwise. The zodiac ring's inner
// circle is always kZodiacInner; its outer circle is kZodiacOuter unless the sign glyphs are
// drawn larger than the ring holds (WheelRadii::zodiac_outer).
#ifndef HOST_WHEEL_LAYOUT_H
#define HOST_WHEEL_LAYOUT_H

#include <array>
#include <string>
#include <vector>

namespace host {

constexpr double kCentreX = 420, kCentreY = 440;
constexpr double kZodiacOuter = 340, kZodiacInner = 302;

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x0 <= x1, y0 <= y1
  bool Intersects(const Box& o) const;     // shared interior (touching edges do not count)
};
struct Segment {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Intersects(const Box& b) const;
};

// A text is drawn centred on its point with its baseline this many em below it (SVG has no
// dependable way to centre vertically); MeasureText's box is centred on the same point.
constexpr double kBaselineDrop = 0.35;

// Estimated size of a text in the wheel's font (DejaVu Sans): width and height of its ink.
struct TextSize {
  double w = 0, h = 0;
};
TextSize MeasureText(const std::string& utf8, double font_size);

// A symbol for drawing as text: followed by U+FE0E (text presentation) when it is not ASCII,
// so that no viewer turns it into a coloured emoji.
std::string SymbolText(const char* symbol);

enum class TextRole { kGlyph, kDegreeSign, kMinute, kHouseNumber, kCuspLabel, kAngleDegree, kAngleName };

struct PlacedText {
  TextRole role = TextRole::kGlyph;
  int owner = 0;         // body index (glyph, labels), house number, or the angle's cusp (1, 4, 7, 10)
  bool outer = false;    // of the bi-wheel's outer ring
  std::string text;      // UTF-8, symbols with U+FE0E
  double x = 0, y = 0;   // centre of the ink
  double size = 0;       // font size, pixels
  Box box;
};

struct PlacedBody {
  int body = 0;
  bool outer = false;
  double lon = 0;        // true longitude, degrees
  double shown = 0;      // longitude at which the glyph is drawn
  int level = 0;         // 0 on the ring, 1 stepped inwards
  Segment pointer;       // from the true degree at the ring's edge to the glyph
};

// Longitudes, angles and cusps below are finite degrees of any size (reduced to [0, 360)).
struct WheelBody {
  int body = 0;          // body index of the chart record
  double lon = 0;        // degrees
  bool retro = false;
};

struct WheelInput {
  double asc = 0, mc = 0;        // degrees
  std::array<double, 13> cusp{}; // 1..12, degrees
  std::vector<WheelBody> inner;  // the chart's bodies
  std::vector<WheelBody> outer;  // a bi-wheel's ring outside the zodiac; empty: a single wheel
  // The texts' size, times the file's (1, or more for a page that shows the wheel small), and
  // whether the degrees stand beside the glyphs and cusps (false: a page lists them beside it).
  double text_scale = 1;
  bool degree_labels = true;
  // Pixels: no text of the wheel is drawn smaller than this (0: no such floor). The zodiac ring
  // widens outwards for sign glyphs larger than it holds.
  double least_size = 0;
};

// Radii of the rings, pixels.
struct WheelRadii {
  double zodiac_outer = kZodiacOuter;  // the zodiac ring's outer circle
  double outer_ring_outer = 0;   // bi-wheel: the circle outside the outer ring (0: none)
  double body_band_inner = 0;    // the circle inside the chart's bodies
  double house_ring_inner = 0;   // the circle inside the house numbers (the aspect lines' circle)
  double angle_line_outer = 0;   // angle lines run from house_ring_inner to here
  double extent = 0;             // everything lies within this radius
};

struct WheelLayout {
  WheelRadii radii;
  double sign_size = 22;             // font size of the zodiac's sign glyphs, pixels
  double smallest_size = 0;          // font size of the smallest text (signs included), pixels
  std::vector<PlacedText> texts;
  std::vector<PlacedBody> bodies;
  std::vector<Segment> angle_lines;  // AC-DC and MC-IC, each in its two halves
  std::vector<int> plain_cusps;      // the cusps (1..12) that do not fall on an angle
};

// Pixel position of a longitude at a radius, for the wheel's rotation by the ascendant.
double WheelX(double asc, double lon, double r);
double WheelY(double asc, double lon, double r);

WheelLayout LayOutWheel(const WheelInput& in);

// Places `desired` angles (degrees, any order) on an arc [lo, hi] (degrees, lo <= hi, the
// desired values already unwrapped into that arc's frame) at least `gap` apart, moving them as
// little as possible (least squares) and keeping their order; the returned positions are in the
// input's order. When they cannot fit, the gap shrinks to what fits.
std::vector<double> SpreadOnArc(const std::vector<double>& desired, double lo, double hi,
                                double gap);

}  // namespace host

#endif
