// Drawing into a window of another program: the window that a screen-saver daemon made for
// its hack, or the root window (on Windows: the preview window of the screen-saver settings).
// The program then opens no top-level window of its own; the screen it sees (GetSystemMetrics,
// the desktop rectangle) is one of its own size, or the host window reduced by a scale, and
// its top-level popup window draws into the host window (on Windows, into a child window
// covering it), every pixel enlarged by the scale. The host window is not the program's: it
// is never destroyed, moved or given a cursor, and no input is taken from it.
#ifndef SAVER_CASEMENT_HOST_WINDOW_H
#define SAVER_CASEMENT_HOST_WINDOW_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "geometry.h"

namespace casement {

class NativeWindow;
class TWindow;

// The root window of the display's screen (0 without a display).
uintptr_t RootWindowHandle();

// The size in pixels of the window `native` on the open display; false (and `size`
// untouched) when there is no such window.
bool HostWindowSize(uintptr_t native, TSize* size);

// The program's screen inside a host window of `host` pixels at `scale`: floor(host / scale)
// per axis, at least 1 (with a little slack, so that a scale of exactly 1920 / 640 gives 640
// and not 639).
inline TSize ScaledScreen(TSize host, double scale) {
  auto axis = [scale](int n) { return static_cast<int16_t>(std::max(1.0, std::floor(n / scale + 1e-9))); };
  return {axis(host.cx), axis(host.cy)};
}

// Makes `native` the host window, drawn at `scale` (> 0) screen pixels per pixel of the
// program: the program's screen becomes floor(width / scale) x floor(height / scale).
// Call after OpenDisplay() and before any window is created. False when there is no such
// window or the scale is not positive; nothing changes then.
bool UseHostWindow(uintptr_t native, double scale);
// Makes `native` the host window showing a program's screen of exactly `screen` pixels (both
// at least 1), enlarged as far as it fits whole into the host window, centred, the margins
// black (FitScreen, screen_fit.h). Call after OpenDisplay() and before any window is
// created. False when there is no such window or the size is not positive; nothing changes.
bool UseHostWindow(uintptr_t native, TSize screen);
bool InHostWindow();
// The program's screen inside the host window (only while InHostWindow()).
TSize HostScreenSize();

// The native side of the host window for `owner`; null when it cannot be set up. The window
// posts WM_CLOSE to `owner` when the host window is destroyed. On X11 frames reach the host
// window through shared memory (MIT-SHM) where the server offers it to this client, else
// through the connection. On Windows the program draws into a black child window of its own
// that covers the host window's client area and takes no input: the host's own background
// never shows through the margins, however often the host repaints.
std::unique_ptr<NativeWindow> CreateHostedNativeWindow(TWindow& owner);

}  // namespace casement

#endif
