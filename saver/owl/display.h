// The display: the connection to the X server and what the framework asks of it (screen
// size, cursor position, refresh rate, top-level windows). Without a display (the tests of
// what is drawn), the screen metrics and the cursor position come from the test.
#ifndef SAVER_OWL_DISPLAY_H
#define SAVER_OWL_DISPLAY_H

#include <cstdint>

#include "geometry.h"

namespace owl {

// Connects to the X server of $DISPLAY; false when there is none.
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

void SetScreenForTesting(int width, int height);  // 0 x 0: ask the display again
void SetCursorPosForTesting(TPoint p);

}  // namespace owl

#endif
