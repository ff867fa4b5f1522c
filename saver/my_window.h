// The QUORIN saver window: each step draws one frame of the chosen animation (a turning ring
// of the signs, bouncing planets, aspect trails) on a 640 x 420 canvas in memory, copies it to
// the screen, and moves the credit line along the bottom.
#ifndef SAVER_MY_WINDOW_H
#define SAVER_MY_WINDOW_H

#include <cstdint>

#include "owl/dc.h"
#include "owl/gdi_objects.h"
#include "scrnsav_window.h"

namespace quorin {

struct TDirection {
  int16_t x = 0;  // non-zero: towards larger coordinates
  int16_t y = 0;
};

class TMyScrnSavWindow : public scrnsav::TScrnSavWindow {
 public:
  TMyScrnSavWindow(owl::TWindow* parent, const char* title, owl::TModule* module);
  ~TMyScrnSavWindow() override;

  void Animate() override;
  const char* GetClassName() override { return "QUORIN Screen Saver"; }
  void GetWindowClass(owl::TWindowClass& wc) override;

  static constexpr int kCanvasWidth = 640;
  static constexpr int kCanvasHeight = 420;
  static constexpr int kCycleFrames = 1520;

  int16_t LoopIndex = 0;
  int16_t PairIndex = 0;
  int16_t ObjectSet = 0;  // 0 signs, 1 planets, 2 aspects; others: the credit line only
  owl::TPoint PlanetPos[12];
  TDirection PlanetDir[12];
  owl::TSize ScreenSize;
  owl::TPoint CreditPos;
  owl::TPoint SignPos;
  int16_t RingAngle = 0;
  owl::TPoint AspectPos;
  int16_t AspectRadiusX[11] = {};
  int16_t AspectRadiusY[11] = {};
  int16_t AspectFrame = 0;
  owl::TBitmap* Background = nullptr;
  owl::TBitmap* SignBitmaps[12] = {};
  owl::TBitmap* PlanetBitmaps[12] = {};
  owl::TBitmap* AspectBitmaps[11] = {};

  // Resource names of the three sets, in set order.
  static const char* const kSignNames[12];
  static const char* const kPlanetNames[12];
  static const char* const kAspectNames[11];

 private:
  owl::TModule& ResourceModule();
  void DrawSigns(owl::TMemoryDC& canvas, owl::TMemoryDC& glyphs, owl::TDC& screen);
  void DrawPlanets(owl::TMemoryDC& canvas, owl::TMemoryDC& glyphs, owl::TDC& screen);
  void DrawAspects(owl::TMemoryDC& canvas, owl::TMemoryDC& glyphs, owl::TDC& screen);
};

}  // namespace quorin

#endif
