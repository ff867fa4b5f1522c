// SPDX-License-Identifier: MIT
// Device contexts: drawing onto a surface with the selected brush, pen, font and bitmap.
// A client context draws onto a window's client area and, when it is released, puts what it
// drew on the screen; a memory context draws into the bitmap selected into it. On Windows the
// contexts are the system's (win32/dc_win32.cpp) and draw with GDI.
#ifndef SAVER_CASEMENT_DC_H
#define SAVER_CASEMENT_DC_H

#include <cstdint>
#include <vector>

#include "gdi_objects.h"
#include "geometry.h"
#include "surface.h"

namespace casement {

class TWindow;

constexpr uint32_t SRCCOPY = 0x00CC0020u;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

class TDC {
 public:
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;
  virtual ~TDC() = default;

  // False when the context could not be opened (it has no handle); every drawing call on
  // such a context does nothing.
  bool IsValid() const;

  void SelectObject(const TBrush& brush);
  void SelectObject(const TPen& pen);
  void SelectObject(const TFont& font);
  // Gives every slot back the object it had when the context was opened.
  virtual void RestoreObjects();

  void SetBkColor(TColor c);
  void SetTextColor(TColor c);
  void SetBkMode(int mode);
  int GetBkMode() const;

  // Width and height of the first `len` characters of `text` in the selected font.
  TSize GetTextExtent(const char* text, int len) const;
  void TextOut(int x, int y, const char* text, int len);
  // Outline with the pen, inside with the brush; right and bottom are outside.
  void Rectangle(int left, int top, int right, int bottom);
  // Copies w x h pixels from (sx, sy) of `src` to (x, y); only SRCCOPY is known.
  void BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, uint32_t rop);

#ifdef _WIN32
  void* GetHandle() const { return hdc_; }  // the HDC

 protected:
  TDC() = default;
  // Takes `hdc` (an HDC, null: none) and remembers the objects selected in it.
  void Open(void* hdc);

  void* hdc_ = nullptr;
  void* first_brush_ = nullptr;
  void* first_pen_ = nullptr;
  void* first_font_ = nullptr;
  void* first_bitmap_ = nullptr;  // memory contexts only
};
#else
  const Surface* GetSurface() const { return surface_; }

 protected:
  TDC() = default;
  void Touch(int l, int t, int r, int b);  // marks a rectangle as drawn
  void Fill(int l, int t, int r, int b, uint32_t pixel);

  Surface* surface_ = nullptr;
  std::vector<TRect> dirty_;  // what was drawn, a few rectangles

 private:
  TBrush brush_{RGB(255, 255, 255)};
  TPen pen_{RGB(0, 0, 0)};
  const TFont* font_ = nullptr;
  TColor bk_color_ = RGB(255, 255, 255);
  TColor text_color_ = RGB(0, 0, 0);
  int bk_mode_ = OPAQUE;
};
#endif

// The client area of a window; invalid when the window has no client surface.
class TClientDC : public TDC {
 public:
  explicit TClientDC(TWindow& window);
  ~TClientDC() override;  // puts what was drawn on the screen

 private:
  TWindow& window_;
};

// A memory context compatible with `dc`; it starts with a 1 x 1 bitmap of its own selected.
class TMemoryDC : public TDC {
 public:
  explicit TMemoryDC(const TDC& dc);
  void SelectObject(TBitmap& bitmap);
  using TDC::SelectObject;
  void RestoreObjects() override;
#ifdef _WIN32
  ~TMemoryDC() override;
#else

 private:
  Surface stock_{1, 1};
#endif
};

}  // namespace casement

#endif
