// SPDX-License-Identifier: MIT
// Windows ends a screen saver through its messages, not through signals: nothing to install.
#include "../signals.h"

namespace casement {

void CloseOnSignals() {}
bool TakeCloseSignal() { return false; }
void EndBySignal() {}

}  // namespace casement
