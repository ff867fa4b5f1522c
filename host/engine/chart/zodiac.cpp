// SPDX-License-Identifier: MIT
// Names, glyphs and zodiac positions; see zodiac.h.
#include "engine/chart/zodiac.h"

#include "orbexa.h"

#include <cmath>

#include <fmt/format.h>

namespace host {
namespace {
const char* const kSigns[] = {"Aries", "Taurus",  "Gemini",      "Cancer",    "Leo",      "Virgo",
                              "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
const char* const kSignAbbrev[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                   "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
const char* const kSignGlyphs[] = {"\u2648", "\u2649", "\u264A", "\u264B", "\u264C", "\u264D",
                                   "\u264E", "\u264F", "\u2650", "\u2651", "\u2652", "\u2653"};
}  // namespace

const char* SignName(int s) { return kSigns[((s % 12) + 12) % 12]; }
const char* SignAbbrev(int s) { return kSignAbbrev[((s % 12) + 12) % 12]; }
const char* SignGlyph(int s) { return kSignGlyphs[((s % 12) + 12) % 12]; }

ZodiacPosition ToZodiac(double lon) {
  double x = modcircle(lon);
  // Whole minutes of arc, truncated, so that a body is never shown in the next sign.
  long minutes = static_cast<long>(std::floor(x * 60.0 + 1e-9));
  if (minutes >= 360 * 60) minutes -= 360 * 60;
  ZodiacPosition z;
  z.sign = static_cast<int>(minutes / 1800);
  z.degree = static_cast<int>((minutes % 1800) / 60);
  z.minute = static_cast<int>(minutes % 60);
  return z;
}

std::string ShowZodiac(double lon) {
  ZodiacPosition z = ToZodiac(lon);
  return fmt::format("{:2d}\u00B0{:02d}' {}", z.degree, z.minute, SignAbbrev(z.sign));
}

std::string ShowSignedDm(double deg) {
  long minutes = std::lround(std::fabs(deg) * 60.0);
  return fmt::format("{}{}\u00B0{:02d}'", deg < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

}  // namespace host
