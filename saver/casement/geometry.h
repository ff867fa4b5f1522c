// SPDX-License-Identifier: MIT
// Points, sizes, rectangles and colours of the window framework, as the interface lays them
// out: 16-bit signed coordinates, colours as 0x00BBGGRR.
#ifndef SAVER_CASEMENT_GEOMETRY_H
#define SAVER_CASEMENT_GEOMETRY_H

#include <cstdint>

namespace casement {

struct TPoint {
  int16_t x = 0;
  int16_t y = 0;
};

struct TSize {
  int16_t cx = 0;
  int16_t cy = 0;
};

// Left and top inside, right and bottom outside.
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

using TColor = uint32_t;  // 0x00BBGGRR
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
constexpr uint8_t GetRValue(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GetGValue(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

}  // namespace casement

#endif
