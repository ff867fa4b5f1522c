// SPDX-License-Identifier: MIT
// The saver's two settings in the profile file, section "QUORINScreenSaver".
#ifndef SAVER_SETTINGS_H
#define SAVER_SETTINGS_H

#include <cstdint>

namespace scrnsav {

inline constexpr const char* kSection = "QUORINScreenSaver";
inline constexpr const char* kObjectsKey = "Objects";
inline constexpr const char* kSpeedKey = "Speed";

// The value of `key` (at most 5 characters of it) as a 16-bit decimal integer; `def` when
// the key is missing, and also when the stored text is empty or does not begin with a
// decimal number.
int16_t ReadSetting(const char* key, const char* def);

// From now on ReadSetting(`key`) answers `value` without reading the file (the settings that
// a hosted run takes from its command line).
void OverrideSetting(const char* key, int16_t value);

// Writes `value` as decimal text; errors of the file are not reported.
void WriteSetting(const char* key, int value);

}  // namespace scrnsav

#endif
