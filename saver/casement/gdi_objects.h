// SPDX-License-Identifier: MIT
// Drawing objects: bitmaps (device-dependent, in the surface's pixel format), solid brushes,
// pens, logical fonts and the stock objects.
#ifndef SAVER_CASEMENT_GDI_OBJECTS_H
#define SAVER_CASEMENT_GDI_OBJECTS_H

#include <cstdint>
#include <string>

#include "geometry.h"
#include "module.h"
#include "surface.h"

namespace casement {

class RealizedFont;

// A bitmap. Loaded from a module's BMP resource by name; without such a resource (or with one
// that cannot be read) it has no handle and no pixels.
class TBitmap {
 public:
  TBitmap(const TProgramModule& module, const char* name);
  TBitmap(int width, int height, uint32_t fill = 0);
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  ~TBitmap();
#ifdef _WIN32
  // A DIB section made from the module's 4-bit BMP image; `width` x `height` bitmaps are
  // 32-bit DIB sections.
  bool IsValid() const { return handle_ != nullptr; }
  void* Handle() const { return handle_; }  // the HBITMAP

 private:
  void* handle_ = nullptr;
};
#else
  bool IsValid() const { return valid_; }
  int Width() const { return surface_.width; }
  int Height() const { return surface_.height; }
  Surface& GetSurface() { return surface_; }
  const Surface& GetSurface() const { return surface_; }

 private:
  Surface surface_;
  bool valid_ = false;
};
#endif

#ifdef _WIN32
// A solid brush and a pen: the GDI objects, made with the object and deleted with it.
class TBrush {
 public:
  explicit TBrush(TColor color);
  ~TBrush();
  TBrush(const TBrush&) = delete;
  TBrush& operator=(const TBrush&) = delete;
  void* Handle() const { return handle_; }

 private:
  void* handle_;
};

class TPen {
 public:
  explicit TPen(TColor color);
  ~TPen();
  TPen(const TPen&) = delete;
  TPen& operator=(const TPen&) = delete;
  void* Handle() const { return handle_; }

 private:
  void* handle_;
};
#else
class TBrush {
 public:
  explicit TBrush(TColor color) : color_(color) {}
  TColor Color() const { return color_; }

 private:
  TColor color_;
};

class TPen {
 public:
  explicit TPen(TColor color) : color_(color) {}
  TColor Color() const { return color_; }

 private:
  TColor color_;
};
#endif

// A logical font, made from the fields of a logical-font record. The realisation (face file,
// glyph images) is shared between fonts that ask for the same face, height, weight and slant;
// the other fields (cell width, angles, underline, strike-out, character set, precisions,
// quality) have no effect on the screen fonts found here and are not kept. On Windows the
// font is the system's, made from all of them.
class TFont {
 public:
  TFont(const char* face, int height, int width = 0, int escapement = 0, int orientation = 0,
        int weight = 400, bool italic = false, bool underline = false, bool strike_out = false,
        uint8_t char_set = 1, uint8_t out_precision = 0, uint8_t clip_precision = 0,
        uint8_t quality = 0);
#ifdef _WIN32
  // The GDI font made from every field of the record.
  ~TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;
  void* Handle() const { return handle_; }

 private:
  void* handle_;
};
#else
  RealizedFont* Realize() const;

 private:
  std::string face_;
  int height_, weight_;
  bool italic_;
};
#endif

// Stock objects by their numbers.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int BLACK_PEN = 7;

}  // namespace casement

#endif
