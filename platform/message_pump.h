// SPDX-License-Identifier: MIT
// The message pump behind MsgLoop: lets the calling program handle the events already waiting
// for it and returns at once. The program registers its pump through host_hooks.h; without one
// the pump returns 0.
#ifndef PLATFORM_MESSAGE_PUMP_H
#define PLATFORM_MESSAGE_PUMP_H

namespace platform {

int PumpWaitingMessages();

}  // namespace platform

#endif
