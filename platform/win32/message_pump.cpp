// SPDX-License-Identifier: MIT
// The message pump behind MsgLoop on Windows: the calling program's own pump when it exports
// one (see host_hooks.h), else the thread's waiting messages are translated and dispatched
// until none is left. It never waits for a message.
#include "win32_api.h"

#include "message_pump.h"

namespace platform {

int PumpWaitingMessages() {
  using Hook = int (*)();
  if (auto hook = reinterpret_cast<Hook>(win32::ProgramHook("OwlHostPumpMessages"))) return hook();
  int handled = 0;
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The program's own message loop must still see it and end.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    handled = 1;
  }
  return handled;
}

}  // namespace platform
