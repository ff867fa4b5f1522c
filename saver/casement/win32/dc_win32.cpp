// Device contexts as GDI device contexts: the client area's (through GetDC) and memory
// contexts compatible with it. A window that shows the program's screen enlarged (the
// preview's, or the full-screen popup of a program with a screen of its own size) gets a
// client context whose mapping mode puts that screen where FitScreen says, clipped to it.
#include "windows_clean.h"

#include <algorithm>

#include "../dc.h"
#include "../display.h"
#include "../host_window.h"
#include "../screen_fit.h"
#include "../window.h"
#include "host_frame_win32.h"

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

namespace {

// The program's screen that `hwnd` shows enlarged; 0 x 0 when it shows its own pixels.
TSize ShownScreen(HWND hwnd) {
  if (InHostWindow()) return HostScreenSize();
  if (ProgramScreenSize().cx > 0 && (GetWindowLongA(hwnd, GWL_STYLE) & 0x80000000u) != 0) return ProgramScreenSize();
  return {};
}

// Makes `dc`, drawing onto `window` pixels, draw `screen` where FitScreen puts it: every
// coordinate scaled by the mapping mode, pixels copied nearest-neighbour. The clipping keeps
// what lies beyond the screen (the credit line entering from the right) out of the margins.
void MapScreen(HDC dc, TSize window, TSize screen) {
  const TScreenFit fit = FitScreen(window, screen);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, screen.cx, screen.cy, nullptr);
  SetViewportOrgEx(dc, fit.rect.left, fit.rect.top, nullptr);
  SetViewportExtEx(dc, fit.rect.Width(), fit.rect.Height(), nullptr);
  SetStretchBltMode(dc, COLORONCOLOR);
  SelectClipRgn(dc, nullptr);
  IntersectClipRect(dc, 0, 0, screen.cx, screen.cy);
}

}  // namespace

// Inside a preview the context is the preview's image (host_frame_win32.h), which the
// release copies into the preview; a full-screen popup's margins are its black background.
TClientDC::TClientDC(TWindow& window) : window_(window) {
  HWND hwnd = reinterpret_cast<HWND>(window.GetNativeHandle());
  if (hwnd == nullptr) return;
  HDC dc = InHostWindow() ? HostFrameDC() : GetDC(hwnd);
  const TSize screen = ShownScreen(hwnd);
  RECT r{};
  if (dc != nullptr && screen.cx > 0 && GetClientRect(hwnd, &r) && r.right > 0 && r.bottom > 0) {
    const TSize client{static_cast<int16_t>(std::min<LONG>(r.right, 32767)),
                       static_cast<int16_t>(std::min<LONG>(r.bottom, 32767))};
    MapScreen(dc, client, screen);
  }
  Open(dc);
}

TClientDC::~TClientDC() {
  if (hdc_ == nullptr) return;
  if (InHostWindow()) ShowHostFrame();
  else ReleaseDC(reinterpret_cast<HWND>(window_.GetNativeHandle()), static_cast<HDC>(hdc_));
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
