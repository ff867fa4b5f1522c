// SPDX-License-Identifier: MIT
// Start-up and exit of the calculation library.
#include <cstdio>

#include "orbexa.h"

#define ORBEXA_STR2(x) #x
#define ORBEXA_STR(x) ORBEXA_STR2(x)

namespace {

const char kModuleName[] = "ORBEXA0" ORBEXA_STR(ORBEXA_EDITION);

// The library's only global state; no calculation reads it.
TModule* module_object = nullptr;

// Creates the module object; 1 when the library may load. (The data segment of the original
// platform needed unlocking first; here there is nothing to unlock.)
int16_t LibraryStartup(void* instance, const char* cmdline) {
  TModule* module = new TModule(kModuleName, instance, cmdline);
  if (module->Status != 0) {
    delete module;
    module_object = nullptr;
    return 0;
  }
  module_object = module;
  return 1;
}

int16_t ExitHook() { return 1; }

struct StartUp {
  StartUp() {
    if (LibraryStartup(nullptr, "") == 0)
      std::fprintf(stderr, "%s: module object could not be created\n", kModuleName);
  }
  ~StartUp() {
    delete module_object;
    module_object = nullptr;
  }
} start_up;

}  // namespace

extern "C" int16_t WEP(int16_t) { return ExitHook(); }
