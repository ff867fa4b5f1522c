// SPDX-License-Identifier: MIT
// A pixel surface: the memory of a bitmap or of a window's client area, 32 bits per pixel in
// the X server's order (0x00RRGGBB), top row first.
#ifndef SAVER_CASEMENT_SURFACE_H
#define SAVER_CASEMENT_SURFACE_H

#include <cstdint>
#include <vector>

#include "geometry.h"

namespace casement {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  Surface() = default;
  Surface(int w, int h, uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
  uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
  const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
  uint32_t At(int x, int y) const { return Row(y)[x]; }
};

// Colour 0x00BBGGRR to the surface's pixel 0x00RRGGBB, and back.
constexpr uint32_t ToPixel(TColor c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr TColor ToColor(uint32_t p) {
  return RGB(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
}

}  // namespace casement

#endif
