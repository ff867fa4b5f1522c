// SPDX-License-Identifier: MIT
#include "my_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "credit_line.h"
#include "casement/application.h"
#include "casement/clock.h"
#include "casement/display.h"
#include "casement/host_window.h"
#include "quorin_module.h"
#include "random.h"
#include "scrnsav_app.h"
#include "settings.h"

namespace quorin {
namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

const char* const TMyScrnSavWindow::kSignNames[12] = {
    "ARIES", "TAURUS",  "GEMINI",    "CANCER",     "LEO",      "VIRGO",
    "LIBRA", "SCORPIO", "CAPRICORN", "SAGITARIUS", "AQUARIUS", "PISCES"};
const char* const TMyScrnSavWindow::kPlanetNames[12] = {
    "SUN",    "MOON",   "MERCURY", "VENUS", "MARS", "JUPITER",
    "SATURN", "URANUS", "NEPTUNE", "PLUTO", "NODE", "POF"};
const char* const TMyScrnSavWindow::kAspectNames[11] = {
    "OPPO", "INCO", "BIQU", "SESQ", "TRIN", "SQUA", "QUIN", "SEXT", "SSQU", "SSEX", "CONJ"};

casement::TProgramModule& TMyScrnSavWindow::ResourceModule() {
  if (GetModule() != nullptr) return *GetModule();
  if (casement::TApplication* app = GetApplication()) return app->GetModule();
  return Module();
}

TMyScrnSavWindow::TMyScrnSavWindow(casement::TWindow* parent, const char* title, casement::TProgramModule* module)
    : scrnsav::TScrnSavWindow(parent, title, module) {
  ScreenSize = {static_cast<int16_t>(casement::GetSystemMetrics(casement::SM_CXSCREEN)),
                static_cast<int16_t>(casement::GetSystemMetrics(casement::SM_CYSCREEN))};
  ObjectSet = scrnsav::ReadSetting(scrnsav::kObjectsKey, "1");
  const int16_t speed = scrnsav::ReadSetting(scrnsav::kSpeedKey, "2");
  if (auto* app = dynamic_cast<scrnsav::TScrnSavApp*>(GetApplication())) app->SpeedSetting = speed;

  casement::TProgramModule& res = ResourceModule();
  Background = new casement::TBitmap(res, "BACK");
  CreditPos = {ScreenSize.cx, static_cast<int16_t>(ScreenSize.cy - 4)};
  if (casement::InHostWindow())
    CanvasOrigin = {static_cast<int16_t>(std::max(0, (ScreenSize.cx - kScreenWidth) / 2)),
                    static_cast<int16_t>(std::max(0, (ScreenSize.cy - kScreenHeight) / 2))};
  switch (ObjectSet) {
    case 0:
      RingAngle = 0;
      for (int i = 0; i < 12; ++i) SignBitmaps[i] = new casement::TBitmap(res, kSignNames[i]);
      break;
    case 1:
      for (int i = 0; i < 12; ++i) {
        PlanetPos[i] = {static_cast<int16_t>((i % 6) * 106 + 4), static_cast<int16_t>((i / 6 + 1) * 105 - 8)};
        PlanetDir[i] = {static_cast<int16_t>(i % 2), static_cast<int16_t>((i + 1) % 2)};
      }
      for (int i = 0; i < 12; ++i) PlanetBitmaps[i] = new casement::TBitmap(res, kPlanetNames[i]);
      break;
    case 2:
      AspectFrame = kCycleFrames;  // the first frame starts a cycle
      for (int i = 0; i < 11; ++i) AspectBitmaps[i] = new casement::TBitmap(res, kAspectNames[i]);
      break;
    default:
      break;
  }
}

double TMyScrnSavWindow::HostScale(int width, int height) {
  return std::min(static_cast<double>(width) / kScreenWidth, static_cast<double>(height) / kScreenHeight);
}

TMyScrnSavWindow::~TMyScrnSavWindow() {
  Destroy(0);  // the native window goes while the object is still whole
  delete Background;
  switch (ObjectSet) {
    case 0: for (casement::TBitmap* b : SignBitmaps) delete b; break;
    case 1: for (casement::TBitmap* b : PlanetBitmaps) delete b; break;
    case 2: for (casement::TBitmap* b : AspectBitmaps) delete b; break;
    default: break;
  }
}

void TMyScrnSavWindow::GetWindowClass(casement::TWindowClass& wc) {
  scrnsav::TScrnSavWindow::GetWindowClass(wc);
  wc.background = casement::BLACK_BRUSH;
}

void TMyScrnSavWindow::Animate() {
  // Brush, font and contexts live for this frame only; the contexts are destroyed (glyph,
  // canvas, client) before the font and the brush.
  const casement::TBrush brush(casement::RGB(0, 0, 0));
  const casement::TFont font("Arial", 36, 0, 0, 0, 400, false, false, false, 1, 0, 0, 0);
  casement::TClientDC dc(*this);
  if (!dc.IsValid()) return;  // nothing drawn, nothing moved
  dc.SelectObject(brush);
  dc.SelectObject(font);
  dc.SetBkColor(casement::RGB(0, 0, 0));
  dc.SetTextColor(casement::RGB(0, 0, 255));

  const int len = static_cast<int>(std::strlen(kCreditLine));
  const casement::TSize ext = dc.GetTextExtent(kCreditLine, len);
  dc.TextOut(CreditPos.x, CreditPos.y - ext.cy, kCreditLine, len);
  CreditPos.x = static_cast<int16_t>(CreditPos.x - 2);
  if (CreditPos.x < -ext.cx) CreditPos.x = ScreenSize.cx;

  casement::TMemoryDC canvas(dc);
  if (Background != nullptr) canvas.SelectObject(*Background);
  canvas.SelectObject(brush);
  casement::TMemoryDC glyphs(dc);

  switch (ObjectSet) {
    case 0: DrawSigns(canvas, glyphs, dc); break;
    case 1: DrawPlanets(canvas, glyphs, dc); break;
    case 2: DrawAspects(canvas, glyphs, dc); break;
    default: break;
  }

  glyphs.RestoreObjects();
  canvas.RestoreObjects();
  dc.RestoreObjects();
}

void TMyScrnSavWindow::DrawSigns(casement::TMemoryDC& canvas, casement::TMemoryDC& glyphs, casement::TDC& screen) {
  canvas.Rectangle(0, 0, kCanvasWidth, kCanvasHeight);
  RingAngle = static_cast<int16_t>((RingAngle + 2) % 360);
  const int r = ScreenSize.cx / 4, cx = ScreenSize.cx / 2, cy = ScreenSize.cy / 2;
  for (LoopIndex = 0; LoopIndex < 12; ++LoopIndex) {
    const int a = RingAngle + 30 * LoopIndex;  // not reduced below 360
    const int x = static_cast<int>(cx - std::cos(a * kPi / 180) * r);
    const int y = static_cast<int>(cy - std::sin(a * kPi / 180) * r - 20.0);
    SignPos = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    glyphs.SelectObject(*SignBitmaps[LoopIndex]);
    canvas.BitBlt(SignPos.x - 32, SignPos.y - 32, 64, 64, glyphs, 0, 0, casement::SRCCOPY);
  }
  screen.BitBlt(CanvasOrigin.x, CanvasOrigin.y, kCanvasWidth, kCanvasHeight, canvas, 0, 0, casement::SRCCOPY);
}

void TMyScrnSavWindow::DrawPlanets(casement::TMemoryDC& canvas, casement::TMemoryDC& glyphs, casement::TDC& screen) {
  canvas.Rectangle(0, 0, kCanvasWidth, kCanvasHeight);
  for (LoopIndex = 0; LoopIndex < 12; ++LoopIndex) {
    casement::TPoint& p = PlanetPos[LoopIndex];
    TDirection& d = PlanetDir[LoopIndex];
    for (PairIndex = static_cast<int16_t>(LoopIndex + 1); PairIndex < 12; ++PairIndex) {
      casement::TPoint& q = PlanetPos[PairIndex];
      TDirection& e = PlanetDir[PairIndex];
      if (std::abs(p.x - q.x) < 16 && std::abs(p.y - q.y) < 16) {  // the squares overlap
        if (p.x > q.x) { d.x = 1; e.x = 0; } else { d.x = 0; e.x = 1; }
        if (p.y > q.y) { d.y = 1; e.y = 0; } else { d.y = 0; e.y = 1; }
      }
    }
    // The walls have the last word for this glyph in this frame.
    if (p.x <= 10) d.x = 1;
    if (p.x >= 630) d.x = 0;
    if (p.y <= 10) d.y = 1;
    if (p.y >= 410) d.y = 0;
  }
  for (LoopIndex = 0; LoopIndex < 12; ++LoopIndex) {
    casement::TPoint& p = PlanetPos[LoopIndex];
    const TDirection& d = PlanetDir[LoopIndex];
    p.x = static_cast<int16_t>(p.x + (d.x != 0 ? 1 : -1));
    p.y = static_cast<int16_t>(p.y + (d.y != 0 ? 1 : -1));
    glyphs.SelectObject(*PlanetBitmaps[LoopIndex]);
    canvas.BitBlt(p.x - 8, p.y - 8, 16, 16, glyphs, 0, 0, casement::SRCCOPY);
  }
  screen.BitBlt(CanvasOrigin.x, CanvasOrigin.y, kCanvasWidth, kCanvasHeight, canvas, 0, 0, casement::SRCCOPY);
}

void TMyScrnSavWindow::DrawAspects(casement::TMemoryDC& canvas, casement::TMemoryDC& glyphs, casement::TDC& screen) {
  if (AspectFrame == kCycleFrames) {
    AspectFrame = 0;
    SeedRandom(static_cast<uint32_t>(casement::CalendarTime() & 0xFFFF));
    for (LoopIndex = 0; LoopIndex < 11; ++LoopIndex) {
      AspectRadiusX[LoopIndex] = static_cast<int16_t>((int32_t{80} * NextRandom()) / 32768);
      AspectRadiusY[LoopIndex] = static_cast<int16_t>((int32_t{200} * NextRandom()) / 32768);
    }
    canvas.Rectangle(0, 0, kCanvasWidth, kCanvasHeight);
  }
  const int t = AspectFrame;
  const double s = std::sin(t * kPi / 180);
  for (LoopIndex = 0; LoopIndex < 11; ++LoopIndex) {
    const int x = static_cast<int>(s * AspectRadiusX[LoopIndex] + t - 80 * LoopIndex);
    const int y = static_cast<int>(s * AspectRadiusY[LoopIndex] + 210.0);
    AspectPos = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    glyphs.SelectObject(*AspectBitmaps[LoopIndex]);
    canvas.BitBlt(AspectPos.x - 8, AspectPos.y - 8, 16, 16, glyphs, 0, 0, casement::SRCCOPY);
  }
  AspectFrame = static_cast<int16_t>(AspectFrame + 1);
  screen.BitBlt(CanvasOrigin.x, CanvasOrigin.y, kCanvasWidth, kCanvasHeight, canvas, 0, 0, casement::SRCCOPY);
}

}  // namespace quorin
