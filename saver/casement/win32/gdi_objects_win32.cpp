// SPDX-License-Identifier: MIT
// The drawing objects as GDI objects: bitmaps as DIB sections made from the module's 4-bit
// BMP images, solid brushes and pens, logical fonts.
#include "windows_clean.h"

#include <cstring>

#include "../gdi_objects.h"
#include "../test_hooks.h"

namespace casement {
namespace {

int g_live_bitmaps = 0;

// The BMP file image of `res` as a DIB section of its own format (4 bits with its palette);
// a run-length coded image is expanded by GDI on the way in. Null if it cannot be read.
HBITMAP DibFromBmp(const BitmapResource& res) {
  if (res.size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPFILEHEADER file;
  std::memcpy(&file, res.data, sizeof file);
  if (file.bfType != 0x4D42 || file.bfOffBits >= res.size) return nullptr;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(res.data + sizeof(BITMAPFILEHEADER));
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biWidth <= 0 || h.biHeight == 0) return nullptr;
  const DWORD colours = h.biClrUsed != 0 ? h.biClrUsed : (h.biBitCount <= 8 ? 1u << h.biBitCount : 0);
  // The section takes the file's header and palette, uncompressed.
  std::vector<uint8_t> section_info(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
  std::memcpy(section_info.data(), info, section_info.size());
  auto* si = reinterpret_cast<BITMAPINFO*>(section_info.data());
  si->bmiHeader.biCompression = BI_RGB;
  si->bmiHeader.biSizeImage = 0;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bm = CreateDIBSection(screen, si, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bm != nullptr &&
      SetDIBits(screen, bm, 0, static_cast<UINT>(h.biHeight < 0 ? -h.biHeight : h.biHeight),
                res.data + file.bfOffBits, info, DIB_RGB_COLORS) == 0) {
    DeleteObject(bm);
    bm = nullptr;
  }
  ReleaseDC(nullptr, screen);
  return bm;
}

}  // namespace

TBitmap::TBitmap(const TProgramModule& module, const char* name) {
  ++g_live_bitmaps;
  if (const BitmapResource* res = module.FindBitmap(name)) handle_ = DibFromBmp(*res);
}

TBitmap::TBitmap(int width, int height, uint32_t fill) {
  ++g_live_bitmaps;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  handle_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (handle_ != nullptr && bits != nullptr)
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) static_cast<uint32_t*>(bits)[i] = fill;
}

TBitmap::~TBitmap() {
  --g_live_bitmaps;
  if (handle_ != nullptr) DeleteObject(static_cast<HBITMAP>(handle_));
}

int testing::LiveBitmaps() { return g_live_bitmaps; }

TBrush::TBrush(TColor color) : handle_(CreateSolidBrush(color)) {}
TBrush::~TBrush() { DeleteObject(static_cast<HBRUSH>(handle_)); }

TPen::TPen(TColor color) : handle_(CreatePen(PS_SOLID, 1, color)) {}
TPen::~TPen() { DeleteObject(static_cast<HPEN>(handle_)); }

TFont::TFont(const char* face, int height, int width, int escapement, int orientation, int weight,
             bool italic, bool underline, bool strike_out, uint8_t char_set, uint8_t out_precision,
             uint8_t clip_precision, uint8_t quality)
    : handle_(CreateFontA(height, width, escapement, orientation, weight, italic, underline, strike_out,
                          char_set, out_precision, clip_precision, quality, DEFAULT_PITCH | FF_DONTCARE,
                          face)) {}

TFont::~TFont() { DeleteObject(static_cast<HFONT>(handle_)); }

}  // namespace casement
