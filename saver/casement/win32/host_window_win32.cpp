// The host window on Windows: the preview window of the system's screen-saver settings
// ("/p HWND"). The saver draws into an image of the preview's client area, copied into the
// preview at each frame's end (host_frame_win32.h), and ends when the preview goes away.
#include "windows_clean.h"

#include <algorithm>

#include "../host_window.h"
#include "../messages.h"
#include "../native_window.h"
#include "../window.h"
#include "host_frame_win32.h"

namespace casement {
namespace {
HWND g_host = nullptr;
TSize g_screen{};

bool Use(uintptr_t native, TSize screen) {
  TSize size;
  if (screen.cx <= 0 || screen.cy <= 0 || !HostWindowSize(native, &size)) return false;
  g_host = reinterpret_cast<HWND>(native);
  g_screen = screen;
  return true;
}
}  // namespace

uintptr_t RootWindowHandle() { return reinterpret_cast<uintptr_t>(GetDesktopWindow()); }

bool HostWindowSize(uintptr_t native, TSize* size) {
  HWND w = reinterpret_cast<HWND>(native);
  RECT r{};
  if (w == nullptr || !IsWindow(w) || !GetClientRect(w, &r) || r.right <= 0 || r.bottom <= 0) return false;
  *size = {static_cast<int16_t>(std::min<LONG>(r.right, 32767)), static_cast<int16_t>(std::min<LONG>(r.bottom, 32767))};
  return true;
}

bool UseHostWindow(uintptr_t native, double scale) {
  TSize size;
  if (!(scale > 0) || !HostWindowSize(native, &size)) return false;
  return Use(native, ScaledScreen(size, scale));
}

bool UseHostWindow(uintptr_t native, TSize screen) { return Use(native, screen); }

bool InHostWindow() { return g_host != nullptr; }
TSize HostScreenSize() { return g_screen; }

namespace {

// The saver draws into the preview's image (host_frame_win32.h), and a timer of the thread
// watches for the preview's end, which closes the saver as WM_CLOSE does.
class PreviewWindow : public NativeWindow {
 public:
  PreviewWindow(TWindow& owner, HDC frame, HBITMAP bitmap, TSize size)
      : frame_(frame), bitmap_(bitmap), size_(size) {
    s_owner = &owner;
    s_preview = this;
    first_bitmap_ = SelectObject(frame_, bitmap_);
    PatBlt(frame_, 0, 0, size_.cx, size_.cy, BLACKNESS);
    timer_ = SetTimer(nullptr, 0, 100, Watch);
  }
  ~PreviewWindow() override {
    KillTimer(nullptr, timer_);
    s_owner = nullptr;
    s_preview = nullptr;
    SelectObject(frame_, first_bitmap_);
    DeleteDC(frame_);
    DeleteObject(bitmap_);
  }
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;
  void Show() override {}
  void Move(const TRect&) override {}  // the preview window keeps its place and size
  void Put(const Surface&, const TRect&) override {}
  void Sync() override { GdiFlush(); }
  void SetCursorHidden(bool) override {}
  uintptr_t Handle() const override { return reinterpret_cast<uintptr_t>(g_host); }

  static PreviewWindow* Current() { return s_preview; }
  HDC Frame() const { return frame_; }
  void ShowFrame() const {
    if (!IsWindow(g_host)) return;
    HDC dc = GetDC(g_host);
    if (dc == nullptr) return;
    // The image's own pixels, whatever mapping the client context drew through.
    SetMapMode(frame_, MM_TEXT);
    SetViewportOrgEx(frame_, 0, 0, nullptr);
    BitBlt(dc, 0, 0, size_.cx, size_.cy, frame_, 0, 0, 0x00CC0020u);  // SRCCOPY
    ReleaseDC(g_host, dc);
  }

 private:
  static void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD) {
    if (s_owner != nullptr && !IsWindow(g_host) && !s_closing) {
      s_closing = true;
      s_owner->PostMessage(WM_CLOSE, 0, 0);
    }
  }
  static inline TWindow* s_owner = nullptr;
  static inline PreviewWindow* s_preview = nullptr;
  static inline bool s_closing = false;
  HDC frame_;
  HBITMAP bitmap_;
  HGDIOBJ first_bitmap_ = nullptr;
  TSize size_;
  UINT_PTR timer_ = 0;
};

}  // namespace

HDC HostFrameDC() { return PreviewWindow::Current() != nullptr ? PreviewWindow::Current()->Frame() : nullptr; }

void ShowHostFrame() {
  if (PreviewWindow::Current() != nullptr) PreviewWindow::Current()->ShowFrame();
}

std::unique_ptr<NativeWindow> CreateHostedNativeWindow(TWindow& owner) {
  TSize size;
  if (g_host == nullptr || !HostWindowSize(reinterpret_cast<uintptr_t>(g_host), &size)) return nullptr;
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return nullptr;
  HDC frame = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
  ReleaseDC(nullptr, screen);
  if (frame == nullptr || bitmap == nullptr) {
    if (frame != nullptr) DeleteDC(frame);
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  return std::make_unique<PreviewWindow>(owner, frame, bitmap, size);
}

}  // namespace casement
