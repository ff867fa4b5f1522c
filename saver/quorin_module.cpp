#include "quorin_module.h"

#include "configure_dialog.h"

namespace quorin {

// Written by the build from saver/res/*.bmp.
extern const owl::BitmapResource kBitmapResources[];
extern const size_t kBitmapResourceCount;

owl::TModule& Module() {
  static const owl::DialogTemplate* const dialogs[] = {&kConfigureDialog};
  static owl::TModule module(kModuleName, kModuleDescription, kBitmapResources,
                             kBitmapResourceCount, dialogs, 1);
  return module;
}

}  // namespace quorin
