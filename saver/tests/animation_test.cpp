// SPDX-License-Identifier: MIT
// The three animations and the credit line, composed without a display on the window's
// off-screen client surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "credit_line.h"
#include "my_app.h"
#include "my_window.h"
#include "casement/bmp_decode.h"
#include "casement/test_hooks.h"
#include "casement/dc.h"
#include "casement/font_engine.h"
#include "quorin_module.h"
#include "saver_test_env.h"

namespace {

using quorin::TMyScrnSavWindow;

class AnimationTest : public saver_test::SaverEnv {
 protected:
  // A saver window of the set `objects` (empty: no key) on a w x h screen, with its client
  // surface in memory.
  std::unique_ptr<TMyScrnSavWindow> Make(const char* objects, int w = 640, int h = 480, bool create = true) {
    casement::testing::SetScreen(w, h);
    std::string ini = "[QUORINScreenSaver]\r\n";
    if (objects != nullptr) ini += std::string("Objects=") + objects + "\r\n";
    WriteProfile(ini);
    auto win = std::make_unique<TMyScrnSavWindow>(nullptr, "QUORIN Screen Saver", &quorin::Module());
    if (create) {
      EXPECT_TRUE(casement::testing::CreateOffscreen(*win, w, h));
    }
    return win;
  }
  static casement::Surface Bitmap(const char* name) {
    const casement::BitmapResource* r = quorin::Module().FindBitmap(name);
    EXPECT_NE(r, nullptr) << name;
    casement::BmpImage img;
    EXPECT_TRUE(casement::DecodeBmp(r->data, r->size, &img, nullptr));
    return casement::ToSurface(img);
  }
  // Whether the client surface shows `bmp` with its top-left corner at (x, y).
  static bool Shows(const casement::Surface& screen, const casement::Surface& bmp, int x, int y) {
    for (int r = 0; r < bmp.height; ++r)
      for (int c = 0; c < bmp.width; ++c)
        if (screen.At(x + c, y + r) != bmp.At(c, r)) return false;
    return true;
  }
  static int CountPixels(const casement::Surface& s, int l, int t, int r, int b, uint32_t pixel) {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x)
        if (s.At(x, y) == pixel) ++n;
    return n;
  }
  static int NonBlack(const casement::Surface& s, int l, int t, int r, int b) {
    return (r - l) * (b - t) - CountPixels(s, l, t, r, b, 0);
  }
  static casement::TSize CreditExtent(TMyScrnSavWindow& w) {
    casement::TClientDC dc(w);
    const casement::TFont font("Arial", 36, 0, 0, 0, 400, false, false, false, 1, 0, 0, 0);
    dc.SelectObject(font);
    return dc.GetTextExtent(quorin::kCreditLine, static_cast<int>(std::strlen(quorin::kCreditLine)));
  }
};

struct Pos { int x, y; };

TEST_F(AnimationTest, SettingsDefaultsAndTheirReading) {
  struct Case { const char* objects; int16_t set; };
  // A missing key gives the planets; an empty or non-numeric value is read as that default.
  const Case cases[] = {{nullptr, 1}, {"0", 0}, {"2", 2}, {"", 1}, {"abc", 1}, {"7", 7},
                        {"-1", -1}, {"123456", 12345}, {"99999", static_cast<int16_t>(99999)}};
  for (const Case& c : cases) {
    auto w = Make(c.objects, 640, 480, false);
    EXPECT_EQ(w->ObjectSet, c.set) << (c.objects ? c.objects : "(missing)");
  }
}

TEST_F(AnimationTest, SpeedGoesToTheApplication) {
  struct Case { const char* line; int16_t speed; };
  const Case cases[] = {{"", 2}, {"Speed=0\r\n", 0}, {"Speed=1\r\n", 1}, {"Speed=\r\n", 2}, {"Speed=x\r\n", 2}};
  for (const Case& c : cases) {
    WriteProfile(std::string("[QUORINScreenSaver]\r\n") + c.line);
    quorin::TMyScrnSavApp app("QUORIN Screen Saver", "");
    app.SpeedSetting = -7;
    app.MakeSaverWindow();
    EXPECT_EQ(app.SpeedSetting, c.speed) << c.line;
    delete app.SaverWindow;
  }
}

TEST_F(AnimationTest, RingOfSignsOn640x480AndOn800x600) {
  struct Case { int w, h, frames; std::vector<Pos> centres; };
  const Case cases[] = {
      {640, 480, 1, {{160, 214}, {184, 135}, {244, 78}, {325, 60}, {404, 84}, {461, 144},
                     {479, 225}, {455, 304}, {395, 361}, {314, 379}, {235, 355}, {178, 295}}},
      {640, 480, 100, {{470, 274}, {422, 342}, {347, 377}, {265, 370}, {197, 322}, {162, 247},
                       {169, 165}, {217, 97}, {292, 62}, {374, 69}, {442, 117}, {477, 192}}},
      {800, 600, 1, {{200, 273}, {230, 174}, {306, 103}, {406, 80}, {505, 110}, {576, 186},
                     {599, 286}, {569, 385}, {493, 456}, {393, 479}, {294, 449}, {223, 373}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", frame " + std::to_string(c.frames));
    auto w = Make("0", c.w, c.h);
    for (int f = 0; f < c.frames; ++f) w->Animate();
    EXPECT_EQ(w->RingAngle, (2 * c.frames) % 360);
    EXPECT_EQ(w->SignPos.x, c.centres[11].x);  // the last sign drawn
    EXPECT_EQ(w->SignPos.y, c.centres[11].y);
    const casement::Surface& s = *w->ClientSurface();
    for (int i = 0; i < 12; ++i) {
      const int x = c.centres[static_cast<size_t>(i)].x - 32, y = c.centres[static_cast<size_t>(i)].y - 32;
      if (y + 64 <= 420) {
        EXPECT_TRUE(Shows(s, Bitmap(TMyScrnSavWindow::kSignNames[i]), x, y)) << "sign " << i;
      }
    }
    // Nothing of the canvas falls below its last row.
    EXPECT_EQ(NonBlack(s, 0, 420, 640, c.h - 4 - 36), 0);
  }
}

// The speeds measured as the saver runs them: idle passes at the frames of a 60 Hz display
// for two seconds of its clock, and the motion of the ring and of the credit line against
// that clock.
TEST_F(AnimationTest, MotionPerSecondAtEachSpeed) {
  struct Case { const char* speed; int degrees_per_second; int pixels_per_second; };
  const Case cases[] = {{"0", 30, 30}, {"1", 60, 60}, {"2", 120, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Speed=") + c.speed);
    casement::testing::SetScreen(640, 480);
    WriteProfile(std::string("[QUORINScreenSaver]\r\nObjects=0\r\nSpeed=") + c.speed + "\r\n");
    quorin::TMyScrnSavApp app("QUORIN Screen Saver", "");
    app.InitMainWindow();
    ASSERT_NE(app.SaverWindow, nullptr);
    auto* w = static_cast<TMyScrnSavWindow*>(app.SaverWindow);
    ASSERT_TRUE(casement::testing::CreateOffscreen(*w, 640, 480));
    const uint32_t start = saver_test::g_now;
    app.IdleAction(0);  // the first step, at once
    const int angle0 = w->RingAngle, credit0 = w->CreditPos.x;
    for (int k = 1; k <= 120; ++k) {
      saver_test::g_now = start + static_cast<uint32_t>(std::lround(k * 1000.0 / 60));
      app.IdleAction(0);
    }
    EXPECT_EQ(w->RingAngle - angle0, 2 * c.degrees_per_second);
    EXPECT_EQ(credit0 - w->CreditPos.x, 2 * c.pixels_per_second);
    app.SetMainWindow(nullptr);
    delete w;
  }
}

TEST_F(AnimationTest, RingAngleWrapsAt360) {
  auto w = Make("0");
  for (int f = 0; f < 180; ++f) w->Animate();
  EXPECT_EQ(w->RingAngle, 0);
  w->Animate();
  EXPECT_EQ(w->RingAngle, 2);
}

TEST_F(AnimationTest, PlanetsStartInTwoRows) {
  auto w = Make("1");
  const int xs[6] = {4, 110, 216, 322, 428, 534};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(w->PlanetPos[i].x, xs[i % 6]) << i;
    EXPECT_EQ(w->PlanetPos[i].y, i < 6 ? 97 : 202) << i;
    EXPECT_EQ(w->PlanetDir[i].x, i % 2) << i;
    EXPECT_EQ(w->PlanetDir[i].y, (i + 1) % 2) << i;
  }
  w->Animate();
  // Glyphs 0 and 6 start beyond the left wall and turn right at once; the others go their way.
  EXPECT_EQ(w->PlanetPos[0].x, 5);
  EXPECT_EQ(w->PlanetPos[6].x, 5);
  EXPECT_EQ(w->PlanetPos[0].y, 98);
  EXPECT_EQ(w->PlanetPos[1].x, 111);
  EXPECT_EQ(w->PlanetPos[1].y, 96);
  EXPECT_EQ(w->PlanetPos[2].x, 215);
  EXPECT_EQ(w->PlanetPos[2].y, 98);
  const casement::Surface& s = *w->ClientSurface();
  for (int i = 0; i < 12; ++i) {
    if (w->PlanetPos[i].x - 8 < 0) continue;
    EXPECT_TRUE(Shows(s, Bitmap(TMyScrnSavWindow::kPlanetNames[i]), w->PlanetPos[i].x - 8, w->PlanetPos[i].y - 8)) << i;
  }
}

// Places the twelve glyphs far from each other and from the walls, then the ones of `moves`.
void Spread(TMyScrnSavWindow& w) {
  for (int i = 0; i < 12; ++i) {
    w.PlanetPos[i] = {static_cast<int16_t>(60 + (i % 6) * 100), static_cast<int16_t>(60 + (i / 6) * 300)};
    w.PlanetDir[i] = {1, 1};
  }
}

TEST_F(AnimationTest, CollisionsAndWalls) {
  struct Glyph { int i; int16_t x, y, dx, dy; int16_t nx, ny; };
  struct Case { const char* what; std::vector<Glyph> glyphs; };
  const Case cases[] = {
      // Equal x: the lower index turns left, the higher right; lower y goes up.
      {"equal x", {{2, 300, 300, 1, 1, 299, 299}, {5, 300, 310, 0, 0, 301, 311}}},
      // Equal y: the lower index turns up, the higher down.
      {"equal y", {{3, 200, 250, 1, 1, 199, 249}, {7, 210, 250, 0, 0, 211, 251}}},
      // Just apart (16 pixels): no collision.
      {"apart", {{3, 200, 250, 0, 0, 199, 249}, {7, 216, 250, 0, 0, 215, 249}}},
      // The wall wins over the collision that told the glyph to go the other way.
      {"left wall", {{4, 10, 200, 1, 1, 11, 199}, {9, 20, 205, 0, 0, 21, 206}}},
      {"right wall", {{4, 630, 200, 0, 0, 629, 201}, {9, 620, 195, 1, 1, 619, 194}}},
      {"top wall", {{4, 300, 10, 1, 1, 299, 11}, {9, 305, 20, 0, 0, 306, 21}}},
      {"bottom wall", {{4, 300, 410, 0, 0, 301, 409}, {9, 295, 400, 1, 1, 294, 399}}},
      // The higher index at the wall: its pair turned it, its own wall rule turns it back.
      {"higher at wall", {{1, 20, 200, 0, 0, 21, 201}, {8, 10, 195, 1, 1, 11, 194}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = Make("1");
    Spread(*w);
    for (const Glyph& g : c.glyphs) {
      w->PlanetPos[g.i] = {g.x, g.y};
      w->PlanetDir[g.i] = {g.dx, g.dy};
    }
    w->Animate();
    for (const Glyph& g : c.glyphs) {
      EXPECT_EQ(w->PlanetPos[g.i].x, g.nx) << "glyph " << g.i;
      EXPECT_EQ(w->PlanetPos[g.i].y, g.ny) << "glyph " << g.i;
    }
  }
}

TEST_F(AnimationTest, PlanetsStayOnTheCanvasOverManyFrames) {
  auto w = Make("1");
  for (int f = 1; f <= 5000; ++f) {
    w->Animate();
    if (f < 6) continue;  // glyphs 0 and 6 reach x = 10 in the sixth frame
    for (int i = 0; i < 12; ++i) {
      ASSERT_GE(w->PlanetPos[i].x, 10) << "frame " << f << " glyph " << i;
      ASSERT_LE(w->PlanetPos[i].x, 630) << "frame " << f << " glyph " << i;
      ASSERT_GE(w->PlanetPos[i].y, 10) << "frame " << f << " glyph " << i;
      ASSERT_LE(w->PlanetPos[i].y, 410) << "frame " << f << " glyph " << i;
    }
  }
  // The canvas shows exactly the twelve glyphs, drawn in index order.
  const casement::Surface& s = *w->ClientSurface();
  EXPECT_TRUE(Shows(s, Bitmap("POF"), w->PlanetPos[11].x - 8, w->PlanetPos[11].y - 8));
}

TEST_F(AnimationTest, AspectCycle) {
  saver_test::g_calendar = 0x12345678;
  auto w = Make("2");
  EXPECT_EQ(w->AspectFrame, 1520);
  w->Animate();
  EXPECT_EQ(w->AspectFrame, 1);
  std::vector<int16_t> rx(w->AspectRadiusX, w->AspectRadiusX + 11), ry(w->AspectRadiusY, w->AspectRadiusY + 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_GE(rx[static_cast<size_t>(i)], 0);
    EXPECT_LE(rx[static_cast<size_t>(i)], 79);
    EXPECT_GE(ry[static_cast<size_t>(i)], 0);
    EXPECT_LE(ry[static_cast<size_t>(i)], 199);
  }
  // Frame 0: glyph 0 at (0, 210), half off the canvas.
  EXPECT_EQ(w->AspectPos.x, -800);
  EXPECT_EQ(w->AspectPos.y, 210);
  // The same seed (the low 16 bits of the calendar time) gives the same swings.
  saver_test::g_calendar = 0x7FFF5678;
  auto twin = Make("2");
  twin->Animate();
  EXPECT_TRUE(std::equal(rx.begin(), rx.end(), twin->AspectRadiusX));
  EXPECT_TRUE(std::equal(ry.begin(), ry.end(), twin->AspectRadiusY));

  // A mark on the canvas where no glyph passes stays through frames 1 to 1519.
  casement::Surface& canvas = w->Background->GetSurface();
  canvas.Row(1)[320] = 0xFFFFFF;
  for (int f = 1; f < 1520; ++f) {
    w->Animate();
    ASSERT_EQ(canvas.At(320, 1), 0xFFFFFFu) << "frame " << f;
  }
  EXPECT_EQ(w->AspectFrame, 1520);
  EXPECT_EQ(w->ClientSurface()->At(320, 1), 0xFFFFFFu);
  // The trails: glyph 0 crossed the whole canvas and left colour behind it.
  EXPECT_GT(NonBlack(*w->ClientSurface(), 0, 0, 640, 420), 5000);
  // The next frame starts a new cycle: cleared canvas, new swings.
  saver_test::g_calendar = 99;
  w->Animate();
  EXPECT_EQ(w->AspectFrame, 1);
  EXPECT_EQ(canvas.At(320, 1), 0u);
  EXPECT_FALSE(std::equal(rx.begin(), rx.end(), w->AspectRadiusX));
  EXPECT_LT(NonBlack(*w->ClientSurface(), 0, 0, 640, 420), 11 * 256);
}

TEST_F(AnimationTest, AspectWithoutSwingMovesOnAStraightLine) {
  auto w = Make("2");
  w->Animate();
  for (int i = 0; i < 11; ++i) w->AspectRadiusX[i] = w->AspectRadiusY[i] = 0;
  for (int t = 1; t < 900; ++t) {
    w->Animate();
    ASSERT_EQ(w->AspectPos.x, t - 800);  // glyph 10, the last drawn
    ASSERT_EQ(w->AspectPos.y, 210);
  }
  // Glyph 5 (at x = 899 - 400) is on the canvas; its whole square replaced what was there.
  EXPECT_TRUE(Shows(*w->ClientSurface(), Bitmap("SQUA"), 499 - 8, 202));
}

TEST_F(AnimationTest, AspectPositionsFollowTheSwing) {
  auto w = Make("2");
  w->Animate();
  w->AspectRadiusX[10] = 79;
  w->AspectRadiusY[10] = 199;
  while (w->AspectFrame < 90) w->Animate();
  w->Animate();  // t = 90: s = 1
  EXPECT_EQ(w->AspectPos.x, 79 + 90 - 800);
  EXPECT_EQ(w->AspectPos.y, 409);
  while (w->AspectFrame < 270) w->Animate();
  w->Animate();  // t = 270: s = -1
  EXPECT_EQ(w->AspectPos.x, -79 + 270 - 800);
  EXPECT_EQ(w->AspectPos.y, 11);
}

TEST_F(AnimationTest, CreditLineStartStepWrapAndHeight) {
  struct Case { int w, h; };
  for (const Case c : {Case{640, 480}, Case{800, 600}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto w = Make("1", c.w, c.h);
    const casement::TSize ext = CreditExtent(*w);
    EXPECT_EQ(ext.cy, 36);
    // "Arial" through fontconfig: the metric-compatible Liberation face.
    const casement::RealizedFont* arial = casement::RealizeFont("Arial", 36, 400, false);
    ASSERT_NE(arial, nullptr);
    EXPECT_NE(arial->File().find("Liberation"), std::string::npos) << arial->File();
    EXPECT_GT(ext.cx, 400);
    EXPECT_EQ(w->CreditPos.x, c.w);
    EXPECT_EQ(w->CreditPos.y, c.h - 4);
    const casement::Surface& s = *w->ClientSurface();
    const uint32_t blue = 0x0000FF;
    w->Animate();  // drawn at x = width: off the screen
    EXPECT_EQ(CountPixels(s, 0, 420, c.w, c.h, blue), 0);
    int x = c.w - 2;
    int frames = 1;
    bool wrapped = false;
    while (!wrapped) {
      ASSERT_EQ(w->CreditPos.x, x);
      w->Animate();
      ++frames;
      // Opaque and ending with a blank: nothing stays right of the line.
      ASSERT_EQ(NonBlack(s, std::max(0, std::min(c.w, x + ext.cx)), c.h - 40, c.w, c.h), 0) << "frame " << frames;
      if (x < c.w - 60 && x + ext.cx > 60) {
        ASSERT_GT(CountPixels(s, std::max(0, x), c.h - 40, std::min(c.w, x + ext.cx), c.h - 4, blue), 50);
      }
      x -= 2;
      if (x < -ext.cx) {
        x = c.w;
        wrapped = true;
      }
    }
    EXPECT_EQ(w->CreditPos.x, c.w);
    // The line's glyphs lie within its cell: rows height - 40 to height - 4.
    EXPECT_EQ(CountPixels(s, 0, 420, c.w, c.h - 40, blue), 0);
    EXPECT_EQ(NonBlack(s, 0, c.h - 4, c.w, c.h), 0);
  }
}

TEST_F(AnimationTest, ShortScreenCanvasCoversTheLinesUpperPart) {
  auto w = Make("0", 640, 440);  // less than 424 + 36 pixels high; no sign reaches row 400
  const casement::TSize ext = CreditExtent(*w);
  for (int f = 0; f < 100; ++f) w->Animate();
  const casement::Surface& s = *w->ClientSurface();
  // The line's cell is rows 400..435; the canvas (rows 0..419) was copied over it later.
  const int x = w->CreditPos.x + 2;
  EXPECT_EQ(CountPixels(s, std::max(0, x), 400, std::min(640, x + ext.cx), 420, 0x0000FF), 0);
  EXPECT_GT(CountPixels(s, std::max(0, x), 420, std::min(640, x + ext.cx), 436, 0x0000FF), 0);
}

TEST_F(AnimationTest, OutOfRangeSetsDrawOnlyTheCreditLine) {
  for (const char* set : {"3", "-1"}) {
    SCOPED_TRACE(set);
    const int before = casement::testing::LiveBitmaps();
    auto w = Make(set);
    EXPECT_EQ(casement::testing::LiveBitmaps(), before + 1);  // "BACK" only
    for (int f = 0; f < 200; ++f) w->Animate();
    const casement::Surface& s = *w->ClientSurface();
    EXPECT_EQ(NonBlack(s, 0, 0, 640, 440), 0);
    EXPECT_GT(CountPixels(s, 0, 440, 640, 476, 0x0000FF), 100);
    EXPECT_EQ(w->CreditPos.x, 640 - 400);
    w.reset();
    EXPECT_EQ(casement::testing::LiveBitmaps(), before);
  }
}

TEST_F(AnimationTest, WithoutADrawingContextNothingChanges) {
  for (const char* set : {"0", "1", "2", "5"}) {
    SCOPED_TRACE(set);
    auto w = Make(set, 640, 480, /*create=*/false);
    const auto before = std::make_tuple(w->CreditPos.x, w->RingAngle, w->AspectFrame, w->PlanetPos[0].x, w->PlanetPos[0].y);
    for (int f = 0; f < 10; ++f) w->Animate();
    EXPECT_EQ(std::make_tuple(w->CreditPos.x, w->RingAngle, w->AspectFrame, w->PlanetPos[0].x, w->PlanetPos[0].y), before);
    EXPECT_EQ(casement::testing::PresentCount(*w), 0);
  }
}

TEST_F(AnimationTest, OneScreenCopyPerFrame) {
  auto w = Make("0");
  for (int f = 0; f < 5; ++f) w->Animate();
  EXPECT_EQ(casement::testing::PresentCount(*w), 5);
}

TEST_F(AnimationTest, OnlyTheChosenSetIsLoadedAndAllIsFreed) {
  struct Case { const char* set; int bitmaps; };
  for (const Case c : {Case{"0", 13}, Case{"1", 13}, Case{"2", 12}}) {
    const int before = casement::testing::LiveBitmaps();
    const int cursor = casement::testing::CursorCount();
    auto w = Make(c.set);
    EXPECT_EQ(casement::testing::LiveBitmaps(), before + c.bitmaps) << c.set;
    EXPECT_EQ(casement::testing::CursorCount(), cursor - 1);
    w.reset();
    EXPECT_EQ(casement::testing::LiveBitmaps(), before) << c.set;
    EXPECT_EQ(casement::testing::CursorCount(), cursor);
  }
}

// Twenty thousand frames over the sets; run under LeakSanitizer in the sanitizer build.
TEST_F(AnimationTest, TwentyThousandFramesLeakNothing) {
  const int before = casement::testing::LiveBitmaps();
  for (const char* set : {"0", "1", "2", "3"}) {
    auto w = Make(set);
    for (int f = 0; f < 5000; ++f) w->Animate();
  }
  EXPECT_EQ(casement::testing::LiveBitmaps(), before);
}

}  // namespace
