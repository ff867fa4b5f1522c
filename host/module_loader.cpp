// See module_loader.h.
#include "module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "errors.h"

namespace host {

// A module is opened by its full path: a bare name would be searched through the path of the
// object that calls dlopen, and under the sanitizers that is their runtime, not this program.
void* ModuleEntry(const char* file, const char* symbol, const char* what) {
  std::error_code ec;
  const std::filesystem::path bin =
      std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  std::string first_error;
  void* module = nullptr;
  for (const char* dir : {"lib", ORBEXA_INSTALL_LIBDIR}) {
    const std::string path = (bin / ".." / dir / file).lexically_normal().string();
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) break;
    if (first_error.empty()) first_error = dlerror();
  }
  if (!module) throw MachineError(fmt::format("the {} module cannot be loaded: {}", what, first_error));
  void* entry = dlsym(module, symbol);
  if (!entry) throw MachineError(fmt::format("the {} module {} has no {}", what, file, symbol));
  return entry;
}

}  // namespace host
