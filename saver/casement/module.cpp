// SPDX-License-Identifier: MIT
#include "module.h"

#include <strings.h>

namespace casement {

const BitmapResource* TProgramModule::FindBitmap(const char* name) const {
  for (size_t i = 0; i < bitmap_count_; ++i)
    if (strcasecmp(bitmaps_[i].name, name) == 0) return &bitmaps_[i];
  return nullptr;
}

const DialogTemplate* TProgramModule::FindDialog(const char* name) const {
  for (size_t i = 0; i < dialog_count_; ++i)
    if (strcasecmp(dialogs_[i]->name, name) == 0) return dialogs_[i];
  return nullptr;
}

}  // namespace casement
