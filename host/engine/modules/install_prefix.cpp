// SPDX-License-Identifier: MIT
// See install_prefix.h.
#include "engine/modules/install_prefix.h"

#include <dlfcn.h>
#include <link.h>

#include <system_error>

namespace host {

std::filesystem::path InstallPrefix() {
  // The address of this very function is inside the engine: in the program when the archive is
  // linked, in liborbexa-engine.so when the library is (a Python interpreter, another program).
  // /proc/self/exe would name the interpreter there, not the engine.
  // The loader names a library by the path it opened; the program itself it names by argv[0],
  // which may be a bare name found through PATH, so the program is read from /proc/self/exe.
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&InstallPrefix), &info, reinterpret_cast<void**>(&map),
              RTLD_DL_LINKMAP) == 0)
    return std::filesystem::path(".");
  const bool in_program = map == nullptr || map->l_name == nullptr || map->l_name[0] == 0;
  std::error_code ec;
  std::filesystem::path file = in_program ? std::filesystem::read_symlink("/proc/self/exe", ec)
                                          : std::filesystem::canonical(map->l_name, ec);
  if (ec) return std::filesystem::path(".");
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
