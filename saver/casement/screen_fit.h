// SPDX-License-Identifier: MIT
// Where a program's screen goes inside a window of another size: enlarged (or reduced) by one
// scale in both axes, as large as fits whole, centred; the rest of the window is margin.
#ifndef SAVER_CASEMENT_SCREEN_FIT_H
#define SAVER_CASEMENT_SCREEN_FIT_H

#include <algorithm>
#include <cmath>

#include "geometry.h"

namespace casement {

struct TScreenFit {
  double scale = 1.0;  // window pixels per pixel of the program's screen, > 0
  TRect rect;          // the part of the window that shows the screen
};

// Given: `window`, the window's size in pixels, and `screen`, the program's screen, both at
// least 1 x 1. Returned: the scale min(window / screen) over the two axes, and the rectangle
// of floor(screen x scale) pixels per axis (never more than the window) centred in the window,
// the odd pixel of a margin going to the right or the bottom. Whatever the two aspect ratios
// (a portrait window included), the whole screen lies inside the window, and one axis of the
// rectangle fills the window.
inline TScreenFit FitScreen(TSize window, TSize screen) {
  const int ww = std::max<int>(window.cx, 1), wh = std::max<int>(window.cy, 1);
  const int sw = std::max<int>(screen.cx, 1), sh = std::max<int>(screen.cy, 1);
  TScreenFit f;
  f.scale = std::min(static_cast<double>(ww) / sw, static_cast<double>(wh) / sh);
  // A little slack, so that an exact scale (1920 / 640) gives the whole window and not a pixel less.
  const int w = std::clamp(static_cast<int>(std::floor(sw * f.scale + 1e-9)), 1, ww);
  const int h = std::clamp(static_cast<int>(std::floor(sh * f.scale + 1e-9)), 1, wh);
  f.rect.left = (ww - w) / 2;
  f.rect.top = (wh - h) / 2;
  f.rect.right = f.rect.left + w;
  f.rect.bottom = f.rect.top + h;
  return f;
}

}  // namespace casement

#endif
