// SPDX-License-Identifier: MIT
// The QUORIN saver window: each step draws one frame of the chosen animation (a turning ring
// of the signs, bouncing planets, aspect trails) on a 640 x 420 canvas in memory, copies it to
// the screen, and moves the credit line along the bottom.
#ifndef SAVER_MY_WINDOW_H
#define SAVER_MY_WINDOW_H

#include <cstdint>

#include "casement/dc.h"
#include "casement/gdi_objects.h"
#include "scrnsav_window.h"

namespace quorin {

struct TDirection {
  int16_t x = 0;  // non-zero: towards larger coordinates
  int16_t y = 0;
};

class TMyScrnSavWindow : public scrnsav::TScrnSavWindow {
 public:
  TMyScrnSavWindow(casement::TWindow* parent, const char* title, casement::TProgramModule* module);
  ~TMyScrnSavWindow() override;

  void Animate() override;
  const char* GetClassName() override { return "QUORIN Screen Saver"; }
  void GetWindowClass(casement::TWindowClass& wc) override;

  static constexpr int kCanvasWidth = 640;
  static constexpr int kCanvasHeight = 420;
  static constexpr int kCycleFrames = 1520;
  // The screen that the animation was laid out for: the ring and the canvas fill its top
  // 640 x 420, the credit line runs in the rows below. Larger screens show this one enlarged
  // (main.cpp), so nothing is cut off whatever their size and aspect.
  static constexpr int kScreenWidth = 640;
  static constexpr int kScreenHeight = 480;

  // The scale at which the saver's 640 x 480 screen fits whole into a host window of
  // width x height pixels, keeping its proportions.
  static double HostScale(int width, int height);

  int16_t LoopIndex = 0;
  int16_t PairIndex = 0;
  int16_t ObjectSet = 0;  // 0 signs, 1 planets, 2 aspects; others: the credit line only
  casement::TPoint PlanetPos[12];
  TDirection PlanetDir[12];
  casement::TSize ScreenSize;
  casement::TPoint CreditPos;
  casement::TPoint SignPos;
  int16_t RingAngle = 0;
  casement::TPoint AspectPos;
  int16_t AspectRadiusX[11] = {};
  int16_t AspectRadiusY[11] = {};
  int16_t AspectFrame = 0;
  casement::TBitmap* Background = nullptr;
  casement::TBitmap* SignBitmaps[12] = {};
  casement::TBitmap* PlanetBitmaps[12] = {};
  casement::TBitmap* AspectBitmaps[11] = {};
  // Where the canvas goes on the screen: the top-left corner; inside a host window whose
  // screen is larger than 640 x 480, the canvas and the credit line's rows centred on it.
  casement::TPoint CanvasOrigin;

  // Resource names of the three sets, in set order.
  static const char* const kSignNames[12];
  static const char* const kPlanetNames[12];
  static const char* const kAspectNames[11];

 private:
  casement::TProgramModule& ResourceModule();
  void DrawSigns(casement::TMemoryDC& canvas, casement::TMemoryDC& glyphs, casement::TDC& screen);
  void DrawPlanets(casement::TMemoryDC& canvas, casement::TMemoryDC& glyphs, casement::TDC& screen);
  void DrawAspects(casement::TMemoryDC& canvas, casement::TMemoryDC& glyphs, casement::TDC& screen);
};

}  // namespace quorin

#endif
