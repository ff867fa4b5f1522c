// SPDX-License-Identifier: MIT
// The module object: the program's name and description and the resources embedded in it,
// looked up by name (bitmaps as BMP file images, dialogs as templates).
#ifndef SAVER_CASEMENT_MODULE_H
#define SAVER_CASEMENT_MODULE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "dialog_template.h"

namespace casement {

struct BitmapResource {
  const char* name;
  const uint8_t* data;
  size_t size;
};

class TProgramModule {
 public:
  TProgramModule(const char* name, const char* description, const BitmapResource* bitmaps,
          size_t bitmap_count, const DialogTemplate* const* dialogs, size_t dialog_count)
      : name_(name), description_(description), bitmaps_(bitmaps), bitmap_count_(bitmap_count),
        dialogs_(dialogs), dialog_count_(dialog_count) {}

  const std::string& GetName() const { return name_; }
  const std::string& GetDescription() const { return description_; }

  // Resource names are compared without case, as the resource loader does; null if missing.
  const BitmapResource* FindBitmap(const char* name) const;
  const DialogTemplate* FindDialog(const char* name) const;

  size_t BitmapCount() const { return bitmap_count_; }
  const BitmapResource& Bitmap(size_t i) const { return bitmaps_[i]; }

 private:
  std::string name_;
  std::string description_;
  const BitmapResource* bitmaps_;
  size_t bitmap_count_;
  const DialogTemplate* const* dialogs_;
  size_t dialog_count_;
};

}  // namespace casement

#endif
