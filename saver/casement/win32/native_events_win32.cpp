// SPDX-License-Identifier: MIT
// The message loop's native side on Windows: the thread's message queue, read with
// PeekMessage so that the loop can run its idle hook between messages.
#include "windows_clean.h"

#include "../native_events.h"

namespace casement {

void HandleNativeEvents() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void WaitNativeEvent(int ms) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, ms < 0 ? INFINITE : static_cast<DWORD>(ms), QS_ALLINPUT);
}

}  // namespace casement
