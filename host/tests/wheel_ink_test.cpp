// SPDX-License-Identifier: MIT
// The layout's text boxes hold the ink that librsvg really draws: every kind of text the wheel
// writes, drawn alone as the wheel draws it, inside the box MeasureText gives it.
#include <cairo.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/wheel/svg_wheel.h"
#include "engine/chart/bodies.h"
#include "engine/wheel/wheel_layout.h"
#include "engine/wheel/wheel_render.h"
#include "engine/chart/zodiac.h"

using namespace host;

namespace {

struct Ink {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

// Draws one text centred on (100, 60) of a 200 x 120 document at `scale` times its size and
// returns its ink's box in document pixels.
Ink InkOf(const std::string& text, double size, bool bold, int scale) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"120\" "
      "font-family=\"DejaVu Sans, sans-serif\">" +
      SvgCentredText(100, 60, size, text, bold ? "font-weight=\"bold\"" : "") + "</svg>";
  // A name of this process's own: test runs of other build trees share the temporary folder.
  const std::string path = testing::TempDir() + "/ink-" + std::to_string(getpid()) + ".png";
  RenderSvgToPng(svg, path, 200 * scale);
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  std::filesystem::remove(path);
  EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
  const int stride = cairo_image_surface_get_stride(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  Ink ink;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = data + y * stride + 4 * x;
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) continue;  // white, or nearly
      ink.x0 = std::min(ink.x0, x / double(scale));
      ink.y0 = std::min(ink.y0, y / double(scale));
      ink.x1 = std::max(ink.x1, (x + 1) / double(scale));
      ink.y1 = std::max(ink.y1, (y + 1) / double(scale));
    }
  cairo_surface_destroy(png);
  return ink;
}

TEST(WheelInk, EveryTextKindLiesInsideItsBox) {
  struct Sample {
    std::string text;
    double size;
    bool bold;
  };
  std::vector<Sample> samples;
  for (int b = 1; b <= 15; ++b) samples.push_back({SymbolText(BodyGlyph(b)), 16, false});
  for (int s = 0; s < 12; ++s) {
    samples.push_back({"29" + SymbolText(SignGlyph(s)), 9, false});                // body row
    samples.push_back({"28\u00B0" + SymbolText(SignGlyph(s)) + "58'", 9, false});  // cusp
    samples.push_back({SymbolText(SignGlyph(s)), 22, false});                      // zodiac
  }
  for (const char* t : {"59'R", "00'", "47'"}) samples.push_back({t, 8, false});
  for (const char* t : {"AC", "MC", "DC", "IC"}) samples.push_back({t, 10, true});
  for (const char* t : {"12", "10", "8"}) samples.push_back({t, 10, false});
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.text);
    const TextSize m = MeasureText(s.text, s.size);
    const Ink ink = InkOf(s.text, s.size, s.bold, 4);
    ASSERT_LT(ink.x0, ink.x1) << "nothing drawn";
    // Antialiasing may reach a quarter pixel past the glyph's outline.
    const double slack = 0.25;
    EXPECT_GE(ink.x0, 100 - m.w / 2 - slack);
    EXPECT_LE(ink.x1, 100 + m.w / 2 + slack);
    EXPECT_GE(ink.y0, 60 - m.h / 2 - slack);
    EXPECT_LE(ink.y1, 60 + m.h / 2 + slack);
  }
}

}  // namespace
