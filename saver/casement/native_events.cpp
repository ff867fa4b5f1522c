// SPDX-License-Identifier: MIT
#include "native_events.h"

#include <FL/Fl.H>

#include "display.h"

namespace casement {

void HandleNativeEvents() {
  if (HaveDisplay()) Fl::check();
}

void WaitNativeEvent(int ms) {
  if (!HaveDisplay()) return;
  if (ms < 0) Fl::wait();
  else Fl::wait(ms / 1000.0);
}

}  // namespace casement
