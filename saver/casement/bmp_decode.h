// SPDX-License-Identifier: MIT
// Reading of Windows BMP resources: 4 bits per pixel, plain (BI_RGB) or run-length coded
// (BI_RLE4), bottom-up or top-down, with their colour table.
#ifndef SAVER_CASEMENT_BMP_DECODE_H
#define SAVER_CASEMENT_BMP_DECODE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "surface.h"

namespace casement {

struct BmpImage {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  uint32_t compression = 0;            // 0 BI_RGB, 2 BI_RLE4
  std::vector<uint32_t> palette;       // colour table as pixels 0x00RRGGBB
  std::vector<uint8_t> indices;        // one palette index per pixel, top row first
};

// Decodes `size` bytes of a BMP file (with its 14-byte file header). Returns false with a
// reason in *error when the data is not a 4-bit BMP that this reader knows.
bool DecodeBmp(const uint8_t* data, size_t size, BmpImage* out, std::string* error);

// The image's pixels through its colour table.
Surface ToSurface(const BmpImage& image);

}  // namespace casement

#endif
