// SPDX-License-Identifier: MIT
#include "settings.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include "casement/win32/windows_clean.h"
#else
#include "profile.h"
#endif

namespace scrnsav {

namespace {

struct Override {
  const char* key;
  int16_t value;
};
Override g_overrides[2] = {{kObjectsKey, -1}, {kSpeedKey, -1}};  // -1: none

}  // namespace

void OverrideSetting(const char* key, int16_t value) {
  for (Override& o : g_overrides)
    if (std::strcmp(o.key, key) == 0) o.value = value;
}

int16_t ReadSetting(const char* key, const char* def) {
  for (const Override& o : g_overrides)
    if (std::strcmp(o.key, key) == 0 && o.value >= 0) return o.value;
  char buf[6];
#ifdef _WIN32
  ::GetProfileStringA(kSection, key, def, buf, sizeof buf);  // the system's WIN.INI
#else
  platform::GetProfileString(kSection, key, def, buf, sizeof buf);
#endif
  int value = 0;
  if (std::sscanf(buf, "%d", &value) != 1) std::sscanf(def, "%d", &value);
  return static_cast<int16_t>(value);  // a 16-bit integer, as the setting is kept
}

void WriteSetting(const char* key, int value) {
  char buf[6];
  std::snprintf(buf, sizeof buf, "%d", value);
#ifdef _WIN32
  ::WriteProfileStringA(kSection, key, buf);
#else
  platform::WriteProfileString(kSection, key, buf);
#endif
}

}  // namespace scrnsav
