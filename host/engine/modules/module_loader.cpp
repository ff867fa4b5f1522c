// SPDX-License-Identifier: MIT
// See module_loader.h.
#include "engine/modules/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "engine/modules/install_prefix.h"
#include "engine/text/errors.h"

namespace host {

// A module is opened by its full path: a bare name would be searched through the path of the
// object that calls dlopen, and under the sanitizers that is their runtime, not this program.
// Its functions are bound at their first call, not all at the opening: a module brings large
// libraries (the system's C++ runtime with the tz library, librsvg and its forty), and binding
// every function they hold when only a few are called made the first zone name cost half a
// millisecond more. Every module is checked at the build to leave nothing unresolved.
void* ModuleEntry(const char* file, const char* symbol, const char* what) {
  const std::filesystem::path prefix = InstallPrefix();
  std::string first_error;
  void* module = nullptr;
  for (const char* dir : {"lib", ORBEXA_INSTALL_LIBDIR}) {
    const std::string path = (prefix / dir / ORBEXA_MODULE_FOLDER / file).lexically_normal().string();
    module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module) break;
    if (first_error.empty()) first_error = dlerror();
  }
  if (!module) throw MachineError(fmt::format("the {} module cannot be loaded: {}", what, first_error));
  void* entry = dlsym(module, symbol);
  if (!entry) throw MachineError(fmt::format("the {} module {} has no {}", what, file, symbol));
  return entry;
}

}  // namespace host
