// SPDX-License-Identifier: MIT
// Seconds since 1970 of a universal time "YYYY-MM-DD HH:MM:SS" (Gregorian), by the C library:
// the tests' own reckoning of instants, independent of the host's calendar code.
#ifndef HOST_TESTS_UTC_SECONDS_H
#define HOST_TESTS_UTC_SECONDS_H

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

namespace hosttest {

inline int64_t UtcSeconds(const char* text) {
  std::tm tm{};
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec) != 6)
    throw std::invalid_argument(std::string("not a universal time: ") + text);
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return static_cast<int64_t>(timegm(&tm));
}

}  // namespace hosttest

#endif
