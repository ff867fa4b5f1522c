// SPDX-License-Identifier: MIT
// The Windows headers for the platform layer's Win32 files. Their A/W macros (GetProfileInt,
// MessageBox, LoadString, ...) would rename the platform's own functions of the same names, so
// they are taken back here; the Win32 calls are made by their explicit names.
#ifndef PLATFORM_WIN32_WIN32_API_H
#define PLATFORM_WIN32_WIN32_API_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString
#undef MessageBox
#undef LoadString

namespace platform::win32 {

// A function that the calling program (the .exe of the process) exports under `name`, or null.
// This is how a program stands in for its application object on Windows (see host_hooks.h).
// Cast it to its own type; void (*)() converts to any function pointer type without warning.
using AnyFunction = void (*)();
inline AnyFunction ProgramHook(const char* name) {
  return reinterpret_cast<AnyFunction>(::GetProcAddress(::GetModuleHandleA(nullptr), name));
}

}  // namespace platform::win32

#endif
