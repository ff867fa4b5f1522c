// SPDX-License-Identifier: MIT
// The events of the window system, for the message loop: those waiting handled without
// waiting (they reach the windows' response tables), or a wait for the next one.
#ifndef SAVER_CASEMENT_NATIVE_EVENTS_H
#define SAVER_CASEMENT_NATIVE_EVENTS_H

namespace casement {

// Handles every native event waiting; returns at once. Nothing without a display.
void HandleNativeEvents();
// Waits at most `ms` milliseconds (or without end for -1) for a native event; returns at once
// without a display.
void WaitNativeEvent(int ms);

}  // namespace casement

#endif
