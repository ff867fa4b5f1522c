// SPDX-License-Identifier: MIT
// Where the engine's files are found at run time: the modules and the atlas lie at fixed places
// under the installation prefix, which is found from the file holding the engine's own code, so
// that every program or interpreter that loads the engine finds the same files.
#ifndef HOST_INSTALL_PREFIX_H
#define HOST_INSTALL_PREFIX_H

#include <filesystem>

namespace host {

// The installation prefix of the engine's code: the folder above the file that holds it.
// Given: the file the dynamic loader loaded the engine's code from (dladdr1 of an engine
// function; /proc/self/exe when that is the program itself):
//   the program that links the engine's archive, <prefix>/bin/orbexa;
//   liborbexa-engine.so in <prefix>/<library folder> (the installation's library folder, which
//   may have two levels, lib/x86_64-linux-gnu) or in <prefix>/lib (the build tree, a Python
//   package, which keeps lib/ beside its own files).
// Returned: <prefix>, an absolute path; the current folder when the loader does not say.
// Reads nothing but the loader's own tables.
std::filesystem::path InstallPrefix();

}  // namespace host

#endif
