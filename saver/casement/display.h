// The display: the connection to the X server and what the framework asks of it (screen
// size, cursor position, refresh rate, top-level windows). Without a display the screen is
// 640 x 480 with the cursor at its origin (the tests set both through test_hooks.h).
#ifndef SAVER_CASEMENT_DISPLAY_H
#define SAVER_CASEMENT_DISPLAY_H

#include <cstdint>

#include "geometry.h"

namespace casement {

// Connects to the X server of $DISPLAY; false when there is none. Inside a host window
// (host_window.h) the screen is the host window's, at the program's scale.
bool OpenDisplay();
bool HaveDisplay();

// For a program drawn for a screen of one size: from now on GetSystemMetrics and the desktop
// rectangle answer `screen` (both at least 1) instead of the display's size, and a popup
// window covers the whole display whatever size it is given, showing the program's screen
// enlarged as far as it fits whole, centred, the margins black (FitScreen, screen_fit.h).
// Input keeps the display's coordinates: a popup's mouse messages and GetCursorPos are
// display pixels, so that a move of one pixel still shows. Call after OpenDisplay() and
// before any window is created; false (nothing changes) without a display or for a size
// below 1. On X11 the popup's frames are enlarged by a presenter (scaled_presenter.h); on
// Windows its client context draws through a mapping mode that does the same.
bool UseScreenSize(TSize screen);
// The size given to UseScreenSize; 0 x 0 while there is none.
TSize ProgramScreenSize();
// The display's own size in pixels (640 x 480 without a display).
TSize DisplaySize();

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);
TPoint GetCursorPos();
// The rectangle of the desktop window: the whole screen.
TRect GetDesktopRect();
// The top-level window titled `title`, as a native handle; 0 when there is none.
uintptr_t FindTopLevelWindow(const char* title);
// The display's refresh rate in Hz as the server reports it; 60 when it gives none.
double RefreshRate();
// Waits until the next display refresh after now.
void WaitForRefresh();

}  // namespace casement

#endif
