// SPDX-License-Identifier: MIT
#include "dc.h"

#include <algorithm>
#include <cstring>

#include "font_engine.h"
#include "window.h"

namespace casement {

bool TDC::IsValid() const { return surface_ != nullptr; }
void TDC::SelectObject(const TBrush& brush) { brush_ = brush; }
void TDC::SelectObject(const TPen& pen) { pen_ = pen; }
void TDC::SelectObject(const TFont& font) { font_ = &font; }
void TDC::SetBkColor(TColor c) { bk_color_ = c; }
void TDC::SetTextColor(TColor c) { text_color_ = c; }
void TDC::SetBkMode(int mode) { bk_mode_ = mode; }
int TDC::GetBkMode() const { return bk_mode_; }

void TDC::RestoreObjects() {
  brush_ = TBrush(RGB(255, 255, 255));
  pen_ = TPen(RGB(0, 0, 0));
  font_ = nullptr;
}

void TDC::Touch(int l, int t, int r, int b) {
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, surface_->width);
  b = std::min(b, surface_->height);
  if (l >= r || t >= b) return;
  const TRect n{l, t, r, b};
  for (TRect& d : dirty_) {
    if (n.left <= d.right && d.left <= n.right && n.top <= d.bottom && d.top <= n.bottom) {
      d = {std::min(d.left, l), std::min(d.top, t), std::max(d.right, r), std::max(d.bottom, b)};
      return;
    }
  }
  dirty_.push_back(n);
  if (dirty_.size() > 8) {
    TRect u = dirty_.front();
    for (const TRect& d : dirty_)
      u = {std::min(u.left, d.left), std::min(u.top, d.top), std::max(u.right, d.right), std::max(u.bottom, d.bottom)};
    dirty_.assign(1, u);
  }
}

void TDC::Fill(int l, int t, int r, int b, uint32_t pixel) {
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, surface_->width);
  b = std::min(b, surface_->height);
  if (l >= r || t >= b) return;
  // The first row pixel by pixel, the others copied from it (a block copy is much faster
  // than a loop of stores).
  std::fill(surface_->Row(t) + l, surface_->Row(t) + r, pixel);
  const size_t bytes = sizeof(uint32_t) * static_cast<size_t>(r - l);
  for (int y = t + 1; y < b; ++y) std::memcpy(surface_->Row(y) + l, surface_->Row(t) + l, bytes);
  Touch(l, t, r, b);
}

TSize TDC::GetTextExtent(const char* text, int len) const {
  if (surface_ == nullptr || font_ == nullptr) return {};
  RealizedFont* f = font_->Realize();
  if (f == nullptr) return {};
  int w = 0;
  for (int i = 0; i < len; ++i) w += f->Glyph(static_cast<uint8_t>(text[i])).advance;
  return {static_cast<int16_t>(w), static_cast<int16_t>(f->Height())};
}

void TDC::TextOut(int x, int y, const char* text, int len) {
  if (surface_ == nullptr || font_ == nullptr) return;
  RealizedFont* f = font_->Realize();
  if (f == nullptr) return;
  const TSize ext = GetTextExtent(text, len);
  if (bk_mode_ == OPAQUE) Fill(x, y, x + ext.cx, y + ext.cy, ToPixel(bk_color_));
  const uint32_t fg = ToPixel(text_color_);
  const int baseline = y + f->Ascent();
  int pen = x;
  for (int i = 0; i < len; ++i) {
    const GlyphImage& g = f->Glyph(static_cast<uint8_t>(text[i]));
    const int gx = pen + g.left, gy = baseline - g.top;
    for (int r = 0; r < g.rows; ++r) {
      const int py = gy + r;
      // Glyphs are clipped to the character cell, as the screen fonts' metrics promise.
      if (py < 0 || py >= surface_->height || py < y || py >= y + ext.cy) continue;
      uint32_t* row = surface_->Row(py);
      for (int c = 0; c < g.width; ++c) {
        const int px = gx + c;
        if (px < 0 || px >= surface_->width) continue;
        const uint32_t a = g.coverage[static_cast<size_t>(r * g.width + c)];
        if (a == 0) continue;
        const uint32_t bg = row[px];
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t fc = (fg >> shift) & 0xFF, bc = (bg >> shift) & 0xFF;
          out |= (((fc * a + bc * (255 - a)) + 127) / 255) << shift;
        }
        row[px] = out;
      }
    }
    if (g.rows > 0) Touch(gx, gy, gx + g.width, gy + g.rows);
    pen += g.advance;
  }
}

void TDC::Rectangle(int left, int top, int right, int bottom) {
  if (surface_ == nullptr || right - left < 1 || bottom - top < 1) return;
  Fill(left + 1, top + 1, right - 1, bottom - 1, ToPixel(brush_.Color()));
  const uint32_t p = ToPixel(pen_.Color());
  Fill(left, top, right, top + 1, p);
  Fill(left, bottom - 1, right, bottom, p);
  Fill(left, top, left + 1, bottom, p);
  Fill(right - 1, top, right, bottom, p);
}

void TDC::BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, uint32_t rop) {
  if (surface_ == nullptr || src.surface_ == nullptr || rop != SRCCOPY) return;
  const Surface& s = *src.surface_;
  // Clip against both surfaces, moving source and destination together.
  if (sx < 0) { x -= sx; w += sx; sx = 0; }
  if (sy < 0) { y -= sy; h += sy; sy = 0; }
  if (x < 0) { sx -= x; w += x; x = 0; }
  if (y < 0) { sy -= y; h += y; y = 0; }
  w = std::min({w, s.width - sx, surface_->width - x});
  h = std::min({h, s.height - sy, surface_->height - y});
  if (w <= 0 || h <= 0) return;
  if (surface_ == src.surface_) {
    std::vector<uint32_t> tmp(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int r = 0; r < h; ++r) std::memcpy(&tmp[static_cast<size_t>(r * w)], s.Row(sy + r) + sx, sizeof(uint32_t) * static_cast<size_t>(w));
    for (int r = 0; r < h; ++r) std::memcpy(surface_->Row(y + r) + x, &tmp[static_cast<size_t>(r * w)], sizeof(uint32_t) * static_cast<size_t>(w));
  } else {
    for (int r = 0; r < h; ++r)
      std::memcpy(surface_->Row(y + r) + x, s.Row(sy + r) + sx, sizeof(uint32_t) * static_cast<size_t>(w));
  }
  Touch(x, y, x + w, y + h);
}

TClientDC::TClientDC(TWindow& window) : window_(window) { surface_ = window.ClientSurface(); }

TClientDC::~TClientDC() {
  if (surface_ != nullptr && !dirty_.empty()) window_.PresentClient(dirty_);
}

TMemoryDC::TMemoryDC(const TDC& dc) {
  // A compatible context exists only beside a valid one.
  if (dc.IsValid()) surface_ = &stock_;
}

void TMemoryDC::SelectObject(TBitmap& bitmap) {
  if (surface_ != nullptr && bitmap.IsValid()) surface_ = &bitmap.GetSurface();
}

void TMemoryDC::RestoreObjects() {
  TDC::RestoreObjects();
  if (surface_ != nullptr) surface_ = &stock_;
}

}  // namespace casement
