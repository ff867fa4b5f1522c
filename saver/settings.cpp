#include "settings.h"

#include <cstdio>

#include "profile.h"

namespace scrnsav {

int16_t ReadSetting(const char* key, const char* def) {
  char buf[6];
  platform::GetProfileString(kSection, key, def, buf, sizeof buf);
  int value = 0;
  if (std::sscanf(buf, "%d", &value) != 1) std::sscanf(def, "%d", &value);
  return static_cast<int16_t>(value);  // a 16-bit integer, as the setting is kept
}

void WriteSetting(const char* key, int value) {
  char buf[6];
  std::snprintf(buf, sizeof buf, "%d", value);
  platform::WriteProfileString(kSection, key, buf);
}

}  // namespace scrnsav
