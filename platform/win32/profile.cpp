// SPDX-License-Identifier: MIT
// The profile functions on the real WIN.INI, through the Windows profile calls.
#include "win32_api.h"

#include "profile.h"

namespace platform {

std::string ProfilePath() {
  char dir[MAX_PATH] = "";
  const UINT n = ::GetWindowsDirectoryA(dir, sizeof dir);
  if (n == 0 || n >= sizeof dir) return "win.ini";
  return std::string(dir) + "\\win.ini";
}

int GetProfileInt(const char* section, const char* key, int def) {
  if (section == nullptr || key == nullptr) return def;
  return static_cast<int>(::GetProfileIntA(section, key, def));
}

int GetProfileString(const char* section, const char* key, const char* def, char* buf, int size) {
  if (buf == nullptr || size <= 0) return 0;
  if (section == nullptr || key == nullptr) {
    // Without both names Windows would list the sections or keys; the callers want a value.
    buf[0] = '\0';
    return 0;
  }
  return static_cast<int>(
      ::GetProfileStringA(section, key, def != nullptr ? def : "", buf, static_cast<DWORD>(size)));
}

bool WriteProfileString(const char* section, const char* key, const char* value) {
  if (section == nullptr) return false;
  return ::WriteProfileStringA(section, key, value) != FALSE;
}

}  // namespace platform
