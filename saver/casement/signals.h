// SPDX-License-Identifier: MIT
// Ending a run by a signal: after CloseOnSignals(), SIGTERM, SIGINT and SIGHUP ask the main
// window to close (WM_CLOSE posted to it, as an input of the saver does), so that the run
// ends through the ordinary close: the windows and bitmaps are deleted and the program exits
// with the application's status. The message loop notices the signal at its next pass and
// wakes from a wait for it.
#ifndef SAVER_CASEMENT_SIGNALS_H
#define SAVER_CASEMENT_SIGNALS_H

namespace casement {

// Installs the handlers (once; later calls do nothing). Call after OpenDisplay().
void CloseOnSignals();

// True once for each signal received since the last call.
bool TakeCloseSignal();

// Ends the program by the last signal taken, with the system's own handling of it (for a run
// that has no main window to close, such as the configuration dialog's).
void EndBySignal();

}  // namespace casement

#endif
