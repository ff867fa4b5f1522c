// SPDX-License-Identifier: MIT
#include "gdi_objects.h"

#include "bmp_decode.h"
#include "font_engine.h"
#include "test_hooks.h"

namespace casement {
namespace {
int g_live_bitmaps = 0;
}

TBitmap::TBitmap(const TProgramModule& module, const char* name) {
  ++g_live_bitmaps;
  const BitmapResource* res = module.FindBitmap(name);
  if (res == nullptr) return;
  BmpImage image;
  if (!DecodeBmp(res->data, res->size, &image, nullptr)) return;
  surface_ = ToSurface(image);
  valid_ = true;
}

TBitmap::TBitmap(int width, int height, uint32_t fill) : surface_(width, height, fill), valid_(true) {
  ++g_live_bitmaps;
}

TBitmap::~TBitmap() { --g_live_bitmaps; }

int testing::LiveBitmaps() { return g_live_bitmaps; }

TFont::TFont(const char* face, int height, int, int, int, int weight, bool italic, bool, bool,
             uint8_t, uint8_t, uint8_t, uint8_t)
    : face_(face), height_(height), weight_(weight), italic_(italic) {}

RealizedFont* TFont::Realize() const { return RealizeFont(face_, height_, weight_, italic_); }

}  // namespace casement
