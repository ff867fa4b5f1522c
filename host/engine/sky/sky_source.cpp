// SPDX-License-Identifier: MIT
// Names of the sky sources; see sky_source.h.
#include "engine/sky/sky_source.h"

#include <cctype>

#include <fmt/format.h>

#include "engine/text/echo.h"
#include "engine/text/errors.h"

namespace host {

SkySource ParseSkySource(const std::string& field, const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "theory") return SkySource::kTheory;
  if (lower == "swiss") return SkySource::kSwiss;
  throw InputError(fmt::format("{}: '{}' is not an ephemeris (theory or swiss)", field,
                               Escaped(text)));
}

const char* SkySourceKey(SkySource s) { return s == SkySource::kSwiss ? "swiss" : "theory"; }

const char* SkySourceTitle(SkySource s) {
  return s == SkySource::kSwiss ? "Swiss Ephemeris" : "the library's theory";
}

std::string ZodiacTitle(const SkyChoice& c) {
  if (!c.sidereal) return "Tropical zodiac";
  return "Sidereal zodiac (" + AyanamsaTitle(c.ayanamsa) + ")";
}

}  // namespace host
