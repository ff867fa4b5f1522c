// SPDX-License-Identifier: MIT
// Loads one DLL the way a host would, on its own:
//   load_probe load <dll>    prints "loaded" (status 0) or "refused <error>" (status 1)
//   load_probe idate <dll>   checks that the table library's date order at load follows
//                            [intl] iDate of WIN.INI (1 without the key); restores the key
// Status 2 on bad usage.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

int Load(const char* dll) {
  HMODULE h = ::LoadLibraryA(dll);
  if (h == nullptr) {
    std::printf("refused %lu\n", static_cast<unsigned long>(::GetLastError()));
    return 1;
  }
  std::printf("loaded\n");
  ::FreeLibrary(h);
  return 0;
}

int DateOrder(const char* dll) {
  char saved[64] = "";
  const char kMissing[] = "<missing>";
  ::GetProfileStringA("intl", "iDate", kMissing, saved, sizeof saved);
  const struct {
    const char* value;  // null: no key
    int expected;
  } cases[] = {{nullptr, 1}, {"2", 2}, {"0", 0}, {"1", 1}};
  int failures = 0;
  for (const auto& c : cases) {
    ::WriteProfileStringA("intl", "iDate", c.value);
    HMODULE h = ::LoadLibraryA(dll);
    using GetDf = short (*)();
    auto getdf = h ? reinterpret_cast<GetDf>(reinterpret_cast<void (*)()>(
                         ::GetProcAddress(h, "getdf")))
                   : nullptr;
    const int got = getdf ? getdf() : -100;
    if (h) ::FreeLibrary(h);
    const bool unloaded = ::GetModuleHandleA(dll) == nullptr;
    const bool ok = got == c.expected && unloaded;
    std::printf("%s  iDate %s: date order %d after loading, %d expected%s\n", ok ? "ok  " : "FAIL",
                c.value ? c.value : "missing", got, c.expected, unloaded ? "" : " (not unloaded)");
    if (!ok) ++failures;
  }
  ::WriteProfileStringA("intl", "iDate", std::strcmp(saved, kMissing) == 0 ? nullptr : saved);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "load") == 0) return Load(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "idate") == 0) return DateOrder(argv[2]);
  std::fprintf(stderr, "usage: load_probe load|idate <dll>\n");
  return 2;
}
