// SPDX-License-Identifier: MIT
#include "dialog_units.h"

#include <cstdint>

namespace casement {
namespace {

// a * b / c rounded to the nearest, halves away from zero.
int MulDiv(int a, int b, int c) {
  const int64_t p = static_cast<int64_t>(a) * b;
  const int64_t q = p >= 0 ? (p + c / 2) / c : (p - c / 2) / c;
  return static_cast<int>(q);
}

}  // namespace

int AverageCharWidth(int width_of_52_letters) { return (width_of_52_letters / 26 + 1) / 2; }

TRect DialogToPixels(int x, int y, int cx, int cy, BaseUnits base) {
  const int left = MulDiv(x, base.cx, 4), top = MulDiv(y, base.cy, 8);
  return {left, top, left + MulDiv(cx, base.cx, 4), top + MulDiv(cy, base.cy, 8)};
}

}  // namespace casement
