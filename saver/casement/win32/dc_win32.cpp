// SPDX-License-Identifier: MIT
// Device contexts as GDI device contexts: the client area's (through GetDC; inside a preview
// window, the preview's, scaled by the mapping mode) and memory contexts compatible with it.
#include "windows_clean.h"

#include "../dc.h"
#include "../display.h"
#include "../host_window.h"
#include "../window.h"

namespace casement {

void TDC::Open(void* hdc) {
  hdc_ = hdc;
  if (hdc_ == nullptr) return;
  HDC dc = static_cast<HDC>(hdc_);
  first_brush_ = GetCurrentObject(dc, OBJ_BRUSH);
  first_pen_ = GetCurrentObject(dc, OBJ_PEN);
  first_font_ = GetCurrentObject(dc, OBJ_FONT);
  first_bitmap_ = GetCurrentObject(dc, OBJ_BITMAP);
}

bool TDC::IsValid() const { return hdc_ != nullptr; }

void TDC::SelectObject(const TBrush& brush) {
  if (hdc_ != nullptr) ::SelectObject(static_cast<HDC>(hdc_), static_cast<HGDIOBJ>(brush.Handle()));
}
void TDC::SelectObject(const TPen& pen) {
  if (hdc_ != nullptr) ::SelectObject(static_cast<HDC>(hdc_), static_cast<HGDIOBJ>(pen.Handle()));
}
void TDC::SelectObject(const TFont& font) {
  if (hdc_ != nullptr) ::SelectObject(static_cast<HDC>(hdc_), static_cast<HGDIOBJ>(font.Handle()));
}

void TDC::RestoreObjects() {
  if (hdc_ == nullptr) return;
  HDC dc = static_cast<HDC>(hdc_);
  ::SelectObject(dc, static_cast<HGDIOBJ>(first_brush_));
  ::SelectObject(dc, static_cast<HGDIOBJ>(first_pen_));
  ::SelectObject(dc, static_cast<HGDIOBJ>(first_font_));
}

void TDC::SetBkColor(TColor c) {
  if (hdc_ != nullptr) ::SetBkColor(static_cast<HDC>(hdc_), c);
}
void TDC::SetTextColor(TColor c) {
  if (hdc_ != nullptr) ::SetTextColor(static_cast<HDC>(hdc_), c);
}
void TDC::SetBkMode(int mode) {
  if (hdc_ != nullptr) ::SetBkMode(static_cast<HDC>(hdc_), mode);
}
int TDC::GetBkMode() const { return hdc_ != nullptr ? ::GetBkMode(static_cast<HDC>(hdc_)) : OPAQUE; }

TSize TDC::GetTextExtent(const char* text, int len) const {
  SIZE s{};
  if (hdc_ == nullptr || !GetTextExtentPoint32A(static_cast<HDC>(hdc_), text, len, &s)) return {};
  return {static_cast<int16_t>(s.cx), static_cast<int16_t>(s.cy)};
}

void TDC::TextOut(int x, int y, const char* text, int len) {
  if (hdc_ != nullptr) ::TextOutA(static_cast<HDC>(hdc_), x, y, text, len);
}

void TDC::Rectangle(int left, int top, int right, int bottom) {
  if (hdc_ != nullptr) ::Rectangle(static_cast<HDC>(hdc_), left, top, right, bottom);
}

void TDC::BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, uint32_t rop) {
  if (hdc_ != nullptr && src.hdc_ != nullptr)
    ::BitBlt(static_cast<HDC>(hdc_), x, y, w, h, static_cast<HDC>(src.hdc_), sx, sy, rop);
}

TClientDC::TClientDC(TWindow& window) : window_(window) {
  HWND hwnd = reinterpret_cast<HWND>(window.GetNativeHandle());
  if (hwnd == nullptr) return;
  HDC dc = GetDC(hwnd);
  if (dc != nullptr && InHostWindow()) {
    // The program's screen enlarged (or reduced) to the preview window: every coordinate
    // scaled by the mapping mode, pixels copied nearest-neighbour.
    const TSize logical = HostScreenSize();
    RECT r;
    GetClientRect(hwnd, &r);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, logical.cx, logical.cy, nullptr);
    SetViewportExtEx(dc, r.right - r.left, r.bottom - r.top, nullptr);
    SetStretchBltMode(dc, COLORONCOLOR);
  }
  Open(dc);
}

TClientDC::~TClientDC() {
  if (hdc_ == nullptr) return;

  ReleaseDC(reinterpret_cast<HWND>(window_.GetNativeHandle()), static_cast<HDC>(hdc_));
  // The frame is on the screen at the display's next refresh.
  GdiFlush();
  WaitForRefresh();
}

TMemoryDC::TMemoryDC(const TDC& dc) {
  if (dc.IsValid()) Open(CreateCompatibleDC(static_cast<HDC>(dc.GetHandle())));
}

TMemoryDC::~TMemoryDC() {
  if (hdc_ == nullptr) return;
  ::SelectObject(static_cast<HDC>(hdc_), static_cast<HGDIOBJ>(first_bitmap_));
  DeleteDC(static_cast<HDC>(hdc_));
}

void TMemoryDC::SelectObject(TBitmap& bitmap) {
  if (hdc_ != nullptr && bitmap.IsValid()) ::SelectObject(static_cast<HDC>(hdc_), static_cast<HGDIOBJ>(bitmap.Handle()));
}

void TMemoryDC::RestoreObjects() {
  TDC::RestoreObjects();
  if (hdc_ != nullptr) ::SelectObject(static_cast<HDC>(hdc_), static_cast<HGDIOBJ>(first_bitmap_));
}

}  // namespace casement
