#include "gdi_objects.h"

#include "bmp_decode.h"
#include "font_engine.h"

namespace owl {
namespace {
int g_live_bitmaps = 0;
}

TBitmap::TBitmap(const TModule& module, const char* name) {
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

int TBitmap::LiveCount() { return g_live_bitmaps; }

TFont::TFont(const char* face, int height, int width, int escapement, int orientation, int weight,
             bool italic, bool underline, bool strike_out, uint8_t char_set,
             uint8_t out_precision, uint8_t clip_precision, uint8_t quality)
    : face_(face), height_(height), width_(width), escapement_(escapement),
      orientation_(orientation), weight_(weight), italic_(italic), underline_(underline),
      strike_out_(strike_out), char_set_(char_set), out_precision_(out_precision),
      clip_precision_(clip_precision), quality_(quality) {}

RealizedFont* TFont::Realize() const { return RealizeFont(face_, height_, weight_, italic_); }

}  // namespace owl
