// SPDX-License-Identifier: MIT
#include "bmp_decode.h"

namespace casement {
namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, BmpImage* out, std::string* error) {
  if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return Fail(error, "not a BMP file");
  const uint32_t offset = Le32(data + 10);
  const uint8_t* info = data + 14;
  const uint32_t info_size = Le32(info);
  if (info_size < 40 || 14 + static_cast<size_t>(info_size) > size) return Fail(error, "unknown BMP header");
  const int32_t w = static_cast<int32_t>(Le32(info + 4));
  int32_t h = static_cast<int32_t>(Le32(info + 8));
  const uint16_t bpp = Le16(info + 14);
  const uint32_t compression = Le32(info + 16);
  uint32_t colours = Le32(info + 32);
  const bool top_down = h < 0;
  if (top_down) h = -h;
  if (bpp != 4) return Fail(error, "not 4 bits per pixel");
  if (compression != 0 && compression != 2) return Fail(error, "unknown compression");
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return Fail(error, "bad size");
  if (colours == 0 || colours > 16) colours = 16;
  const size_t table = 14 + static_cast<size_t>(info_size);
  if (table + 4 * static_cast<size_t>(colours) > size || offset > size) return Fail(error, "truncated colour table");

  out->width = w;
  out->height = h;
  out->bits_per_pixel = bpp;
  out->compression = compression;
  out->palette.assign(16, 0);
  for (uint32_t i = 0; i < colours; ++i) {
    const uint8_t* q = data + table + 4 * i;  // blue, green, red, reserved
    out->palette[i] = (static_cast<uint32_t>(q[2]) << 16) | (static_cast<uint32_t>(q[1]) << 8) | q[0];
  }
  out->indices.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  auto put = [&](int x, int row, uint8_t v) {  // row counted in file order
    if (x < 0 || x >= w || row < 0 || row >= h) return;
    const int y = top_down ? row : h - 1 - row;
    out->indices[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = v;
  };
  const uint8_t* p = data + offset;
  const uint8_t* end = data + size;
  if (compression == 0) {
    const size_t stride = ((static_cast<size_t>(w) * 4 + 31) / 32) * 4;
    if (static_cast<size_t>(end - p) < stride * static_cast<size_t>(h)) return Fail(error, "truncated pixels");
    for (int row = 0; row < h; ++row)
      for (int x = 0; x < w; ++x) {
        const uint8_t b = p[static_cast<size_t>(row) * stride + static_cast<size_t>(x / 2)];
        put(x, row, (x % 2 == 0) ? (b >> 4) : (b & 0x0F));
      }
    return true;
  }
  // BI_RLE4: pairs (count, two colours) repeat the two nibbles alternately; (0, 0) ends a line,
  // (0, 1) the bitmap, (0, 2, dx, dy) moves, (0, n) is followed by n literal nibbles padded to
  // a 16-bit boundary.
  int x = 0, row = 0;
  while (p + 2 <= end) {
    const uint8_t a = p[0], b = p[1];
    p += 2;
    if (a > 0) {
      for (int i = 0; i < a; ++i) put(x++, row, (i % 2 == 0) ? (b >> 4) : (b & 0x0F));
    } else if (b == 0) {
      x = 0;
      ++row;
    } else if (b == 1) {
      return true;
    } else if (b == 2) {
      if (p + 2 > end) break;
      x += p[0];
      row += p[1];
      p += 2;
    } else {
      const size_t bytes = (static_cast<size_t>(b) + 1) / 2;
      const size_t padded = (bytes + 1) & ~static_cast<size_t>(1);
      if (static_cast<size_t>(end - p) < padded) break;
      for (int i = 0; i < b; ++i) put(x++, row, (i % 2 == 0) ? (p[i / 2] >> 4) : (p[i / 2] & 0x0F));
      p += padded;
    }
  }
  return Fail(error, "run-length data without an end");
}

Surface ToSurface(const BmpImage& image) {
  Surface s(image.width, image.height);
  for (size_t i = 0; i < image.indices.size(); ++i) s.pixels[i] = image.palette[image.indices[i] & 0x0F];
  return s;
}

}  // namespace casement
