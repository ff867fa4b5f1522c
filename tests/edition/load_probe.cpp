// SPDX-License-Identifier: MIT
// Loads the library named on the command line, resolving every symbol now, as a host's loader
// would. Exit status 0 when the load succeeded; otherwise the loader's message on stderr and 1.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: load_probe LIBRARY\n");
    return 2;
  }
  void* handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  dlclose(handle);
  return 0;
}
