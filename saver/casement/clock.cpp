// SPDX-License-Identifier: MIT
#include "clock.h"

#ifdef _WIN32
#include "win32/windows_clean.h"
#endif

#include "test_hooks.h"

#include <ctime>

namespace casement {
namespace {

uint32_t RealMilliseconds() {
#ifdef _WIN32
  return GetTickCount();  // the system's milliseconds since start, wrapping at 32 bits
#else
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);  // the system clock wraps at 32 bits
#endif
}

int64_t RealCalendar() { return static_cast<int64_t>(std::time(nullptr)); }

testing::MillisecondClock g_ms = RealMilliseconds;
testing::CalendarClock g_calendar = RealCalendar;

}  // namespace

uint32_t GetCurrentTime() { return g_ms(); }
int64_t CalendarTime() { return g_calendar(); }

void testing::SetClocks(MillisecondClock ms, CalendarClock calendar) {
  g_ms = ms != nullptr ? ms : RealMilliseconds;
  g_calendar = calendar != nullptr ? calendar : RealCalendar;
}

}  // namespace casement
