// SPDX-License-Identifier: MIT
// The one place the calculations give the calling program a turn: every step that yields calls
// yield_to_host, which hands over to the table library's message pump (it lets the program's
// registered pump handle waiting events and returns at once). Not exported.
#ifndef ORBEXA_MODEL_HOST_YIELD_H
#define ORBEXA_MODEL_HOST_YIELD_H

#include "ledrix.h"

namespace orbexa {

inline void yield_to_host() { MsgLoop(); }

}  // namespace orbexa

#endif
