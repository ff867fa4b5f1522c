// SPDX-License-Identifier: MIT
#include "message_pump.h"

#include "host_hooks.h"

namespace platform {

int PumpWaitingMessages() {
  return OwlHostPumpMessages != nullptr ? OwlHostPumpMessages() : 0;
}

}  // namespace platform
