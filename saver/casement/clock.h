// SPDX-License-Identifier: MIT
// The system's clocks: milliseconds since start (GetCurrentTime, wrapping at 32 bits) and
// the calendar time in seconds.
#ifndef SAVER_CASEMENT_CLOCK_H
#define SAVER_CASEMENT_CLOCK_H

#include <cstdint>

namespace casement {

uint32_t GetCurrentTime();
int64_t CalendarTime();

}  // namespace casement

#endif
