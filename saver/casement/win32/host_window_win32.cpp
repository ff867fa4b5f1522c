// The host window on Windows: the preview window of the system's screen-saver settings
// ("/p HWND"). The saver's window becomes a child covering it, drawn at the program's scale.
#include "windows_clean.h"

#include <cmath>

#include "../host_window.h"
#include "../native_window.h"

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
  g_screen = {static_cast<int16_t>(std::max(1.0, std::floor(size.cx / scale + 1e-9))),
              static_cast<int16_t>(std::max(1.0, std::floor(size.cy / scale + 1e-9)))};
  return true;
}

bool InHostWindow() { return g_host != nullptr; }
TSize HostScreenSize() { return g_screen; }
HostTransfer LastHostTransfer() { return HostTransfer::kConnection; }

// The child window itself is made by the Win32 native window (native_window_win32.cpp).
std::unique_ptr<NativeWindow> CreateChildNativeWindow(TWindow& owner, HWND parent);

std::unique_ptr<NativeWindow> CreateHostedNativeWindow(TWindow& owner) {
  if (g_host == nullptr || !IsWindow(g_host)) return nullptr;
  return CreateChildNativeWindow(owner, g_host);
}

}  // namespace casement
