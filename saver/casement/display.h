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
