// SPDX-License-Identifier: MIT
// String resources of module objects on Windows (the first place a module's strings are looked
// for; see TModule::LoadString): plain C data across, so that the platform needs nothing of the
// table library's interface.
#include "win32_api.h"

#include "resource_strings.h"
#include "text_conversion.h"

extern "C" int owl_resource_string(void* instance, const char* name, uint16_t id, char* buf,
                                   int size) {
  HMODULE module = static_cast<HMODULE>(instance);
  if (module == nullptr && name != nullptr && name[0] != '\0') module = ::GetModuleHandleA(name);
  // With a zero size LoadStringW hands out the resource itself, which is not terminated.
  const wchar_t* text = nullptr;
  const int length = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return -1;
  return platform::win32::Cp1252FromWide(text, length, buf, size);
}
