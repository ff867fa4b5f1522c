// SPDX-License-Identifier: MIT
#include "quorin_module.h"

#include "configure_dialog.h"

namespace quorin {

// Written by the build from saver/res/*.bmp.
extern const casement::BitmapResource kBitmapResources[];
extern const size_t kBitmapResourceCount;

casement::TProgramModule& Module() {
  static const casement::DialogTemplate* const dialogs[] = {&kConfigureDialog};
  static casement::TProgramModule module(kModuleName, kModuleDescription, kBitmapResources,
                             kBitmapResourceCount, dialogs, 1);
  return module;
}

}  // namespace quorin
