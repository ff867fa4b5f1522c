// SPDX-License-Identifier: MIT
// The theory's documented windows; see era_limits.h.
#include "engine/sky/era_limits.h"

#include <fmt/format.h>

namespace host {
namespace {

struct Window {
  const char* bodies;
  int first_year, last_year;
  double first_jd, last_jd;  // 1 January 0h UT of each year (Gregorian)
};

// Julian days of 1 January 0h UT, Gregorian calendar.
constexpr Window kWindows[] = {
    {"Jupiter, Saturn, Uranus, Neptune and Pluto", 1780, 2040, 2371191.5, 2466154.5},
    {"Sun, Moon, Mercury, Venus, Mars and the lunar node", 1700, 2110, 2341972.5, 2491721.5},
};

}  // namespace

std::vector<std::string> EraWarnings(SkySource source, double first, double last) {
  std::vector<std::string> out;
  if (source != SkySource::kTheory) return out;
  for (const Window& w : kWindows) {
    if (first >= w.first_jd && last < w.last_jd) continue;
    out.push_back(fmt::format(
        "Warning: the theory's {} keep their documented accuracy only from {} to {} "
        "(docs/accuracy.md); --ephemeris swiss computes them for any date its files cover",
        w.bodies, w.first_year, w.last_year));
  }
  return out;
}

}  // namespace host
