// SPDX-License-Identifier: MIT
// What the tests and benchmarks of the saver set and read inside the framework: the screen,
// the cursor and the clocks in place of the display's, windows without a native window, and
// the counters that show what a run made and left behind. Programs never call these.
#ifndef SAVER_CASEMENT_TEST_HOOKS_H
#define SAVER_CASEMENT_TEST_HOOKS_H

#include <cstdint>

#include "geometry.h"
#include "window.h"

namespace casement::testing {

// The screen size that GetSystemMetrics answers (0 x 0: ask the display again).
void SetScreen(int width, int height);
// The cursor position that GetCursorPos answers while a test screen is set.
void SetCursorPos(TPoint p);

// Replaces the millisecond and calendar clocks (null restores the real ones).
using MillisecondClock = uint32_t (*)();
using CalendarClock = int64_t (*)();
void SetClocks(MillisecondClock ms, CalendarClock calendar);

// Makes `w` without a native window: its client area is an off-screen surface of
// width x height pixels; runs its SetupWindow(). False when it cannot be made.
bool CreateOffscreen(TWindow& w, int width, int height);
// How often `w` has put its client area on the screen.
long PresentCount(const TWindow& w);
// How many system commands reached `w`'s default processing.
long DefaultSysCommandCount(const TWindow& w);

// Bitmaps alive in the program.
int LiveBitmaps();
// The cursor's display count (shown while 0 or more).
int CursorCount();

// Messages posted and not yet handled for `target` (of `message`, or of any kind for 0).
int PendingMessages(THandle target, uint16_t message = 0);
void ClearPostedMessages();

}  // namespace casement::testing

#endif
