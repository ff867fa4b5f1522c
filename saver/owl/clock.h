// The system's clocks: milliseconds since start (GetCurrentTime, wrapping at 32 bits) and
// the calendar time in seconds. Tests replace both with a fake.
#ifndef SAVER_OWL_CLOCK_H
#define SAVER_OWL_CLOCK_H

#include <cstdint>

namespace owl {

uint32_t GetCurrentTime();
int64_t CalendarTime();

// Replaces the clocks (null restores the real ones).
using MillisecondClock = uint32_t (*)();
using CalendarClock = int64_t (*)();
void SetClocks(MillisecondClock ms, CalendarClock calendar);

}  // namespace owl

#endif
