// SPDX-License-Identifier: MIT
// Modules of the program: parts built as shared objects of their own and loaded only by the
// commands that need them, so that the libraries they bring do not slow every command's start.
#ifndef HOST_MODULE_LOADER_H
#define HOST_MODULE_LOADER_H

namespace host {

// The entry point `symbol` of the module file `file` (a bare file name such as
// "liborbexa-render.so"), looked for in the program's private folder (ORBEXA_MODULE_FOLDER,
// "orbexa") under the engine's installation prefix (InstallPrefix): in lib/ (the build tree, a
// Python package), then in the installation's library folder. The
// module stays loaded until the program ends; its functions, and those of the libraries it
// brings, are bound at their first call. `what` names the module in the failure.
// Returns: the symbol's address. Failure: MachineError ("the <what> module cannot be loaded:
// <the loader's reason>", or "... has no <symbol>").
void* ModuleEntry(const char* file, const char* symbol, const char* what);

}  // namespace host

#endif
