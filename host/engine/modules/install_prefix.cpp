// See install_prefix.h.
#include "engine/modules/install_prefix.h"

#include <dlfcn.h>

#include <system_error>

namespace host {

std::filesystem::path InstallPrefix() {
  // The address of this very function is inside the engine: in the program when the archive is
  // linked, in liborbexa-engine.so when the library is (a Python interpreter, another program).
  // /proc/self/exe would name the interpreter there, not the engine.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&InstallPrefix), &info) == 0 || info.dli_fname == nullptr)
    return std::filesystem::path(".");
  std::error_code ec;
  std::filesystem::path file = std::filesystem::canonical(info.dli_fname, ec);
  if (ec) file = std::filesystem::absolute(info.dli_fname, ec);
  std::filesystem::path folder = file.parent_path();
  // An installed library in a library folder of more than one level climbs all of it.
  const std::filesystem::path libdir(ORBEXA_INSTALL_LIBDIR);
  if (libdir.is_relative() && !libdir.empty()) {
    std::filesystem::path rest = folder;
    for (auto it = libdir.begin(); it != libdir.end(); ++it) rest = rest.parent_path();
    if ((rest / libdir).lexically_normal() == folder.lexically_normal()) return rest;
  }
  return folder.parent_path();
}

}  // namespace host
