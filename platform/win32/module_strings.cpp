// String tables of module objects on Windows: a module's strings are the string resources of
// its instance (the loaded module of its name when it has none, the program when no module has
// that name), then the texts given with TModule::SetString.
#include "win32_api.h"

#include "ledrix.h"
#include "text_conversion.h"

int TModule::LoadString(uint16_t id, char* buf, int size) const {
  if (buf == nullptr || size <= 0) return 0;
  HMODULE instance = static_cast<HMODULE>(GetInstance());
  if (instance == nullptr && GetName()[0] != '\0') instance = ::GetModuleHandleA(GetName());
  // With a zero size LoadStringW hands out the resource itself, which is not terminated.
  const wchar_t* text = nullptr;
  const int length = ::LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length > 0 && text != nullptr) return platform::win32::Cp1252FromWide(text, length, buf, size);
  return LoadTableString(id, buf, size);
}
