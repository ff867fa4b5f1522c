// SPDX-License-Identifier: MIT
// Names and glyphs of the signs and chart points, and how a longitude is written.
#ifndef HOST_ZODIAC_H
#define HOST_ZODIAC_H

#include <string>

namespace host {

// Sign 0 Aries .. 11 Pisces.
const char* SignName(int sign);
const char* SignAbbrev(int sign);
const char* SignGlyph(int sign);

struct ZodiacPosition {
  int sign = 0, degree = 0, minute = 0;  // truncated to the minute
};
// A longitude in [0, 360) (anything else is reduced first).
ZodiacPosition ToZodiac(double longitude);
// " 0°52' Ari"
std::string ShowZodiac(double longitude);
// Signed degrees and minutes: "+1°12'", "-0°05'".
std::string ShowSignedDm(double degrees);

}  // namespace host

#endif
