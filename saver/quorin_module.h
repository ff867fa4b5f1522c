// SPDX-License-Identifier: MIT
// The program's module object: name "QUORIN", the description by which the system lists the
// saver, and the embedded resources (the 36 bitmaps and the configuration dialog).
#ifndef SAVER_QUORIN_MODULE_H
#define SAVER_QUORIN_MODULE_H

#include "casement/module.h"

namespace quorin {

inline constexpr const char kModuleName[] = "QUORIN";
inline constexpr const char kModuleDescription[] = "SCRNSAVE :QUORIN Screen Saver";
inline constexpr const char kAppName[] = "QUORIN Screen Saver";

casement::TProgramModule& Module();

}  // namespace quorin

#endif
