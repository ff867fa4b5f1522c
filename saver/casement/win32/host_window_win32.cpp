// SPDX-License-Identifier: MIT
// The host window on Windows: the preview window of the system's screen-saver settings
// ("/p HWND"). The saver draws into it at the program's scale, and ends when it goes away.
#include "windows_clean.h"

#include <cmath>

#include "../host_window.h"
#include "../messages.h"
#include "../native_window.h"
#include "../window.h"

namespace casement {
namespace {
HWND g_host = nullptr;
double g_scale = 1.0;
TSize g_screen{};
}  // namespace

uintptr_t RootWindowHandle() { return reinterpret_cast<uintptr_t>(GetDesktopWindow()); }

bool HostWindowSize(uintptr_t native, TSize* size) {
  HWND w = reinterpret_cast<HWND>(native);
  RECT r{};
  if (w == nullptr || !IsWindow(w) || !GetClientRect(w, &r) || r.right <= 0 || r.bottom <= 0) return false;
  *size = {static_cast<int16_t>(r.right), static_cast<int16_t>(r.bottom)};
  return true;
}

bool UseHostWindow(uintptr_t native, double scale) {
  TSize size;
  if (!(scale > 0) || !HostWindowSize(native, &size)) return false;
  g_host = reinterpret_cast<HWND>(native);
  g_scale = scale;
  g_screen = ScaledScreen(size, scale);
  return true;
}

bool InHostWindow() { return g_host != nullptr; }
TSize HostScreenSize() { return g_screen; }

namespace {

// The saver draws straight into the preview window (its client context), and a timer of the
// thread watches for the window's end, which closes the saver as WM_CLOSE does.
class PreviewWindow : public NativeWindow {
 public:
  explicit PreviewWindow(TWindow& owner) {
    s_owner = &owner;
    timer_ = SetTimer(nullptr, 0, 100, Watch);
  }
  ~PreviewWindow() override {
    KillTimer(nullptr, timer_);
    s_owner = nullptr;
  }
  void Show() override {}
  void Move(const TRect&) override {}  // the preview window keeps its place and size
  void Put(const Surface&, const TRect&) override {}
  void Sync() override { GdiFlush(); }
  void SetCursorHidden(bool) override {}
  uintptr_t Handle() const override { return reinterpret_cast<uintptr_t>(g_host); }

 private:
  static void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD) {
    if (s_owner != nullptr && !IsWindow(g_host) && !s_closing) {
      s_closing = true;
      s_owner->PostMessage(WM_CLOSE, 0, 0);
    }
  }
  static inline TWindow* s_owner = nullptr;
  static inline bool s_closing = false;
  UINT_PTR timer_ = 0;
};

}  // namespace

std::unique_ptr<NativeWindow> CreateHostedNativeWindow(TWindow& owner) {
  if (g_host == nullptr || !IsWindow(g_host)) return nullptr;
  return std::make_unique<PreviewWindow>(owner);
}

}  // namespace casement
