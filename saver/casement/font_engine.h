// SPDX-License-Identifier: MIT
// Realised fonts: a face found through fontconfig, opened with FreeType at the pixel size that
// a logical font's height asks for, its glyphs rasterised once and kept. A logical font is made
// and destroyed freely; the realisation behind it is shared and lives as long as the program.
#ifndef SAVER_CASEMENT_FONT_ENGINE_H
#define SAVER_CASEMENT_FONT_ENGINE_H

#include <cstdint>
#include <string>
#include <vector>

namespace casement {

struct GlyphImage {
  int left = 0;      // from the pen position to the first column
  int top = 0;       // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int advance = 0;   // whole pixels
  std::vector<uint8_t> coverage;  // rows x width, 0..255
};

class RealizedFont {
 public:
  virtual ~RealizedFont() = default;
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  int Height() const { return ascent_ + descent_; }  // the character cell
  const std::string& File() const { return file_; }
  // The glyph of a character of code page 1252.
  virtual const GlyphImage& Glyph(uint8_t ch) = 0;

 protected:
  int ascent_ = 0, descent_ = 0;
  std::string file_;
};

// The realisation of face `face` at `height` (above 0 the cell height, below 0 the character
// height, as a logical font gives it) and `weight`; null when no font file could be opened.
RealizedFont* RealizeFont(const std::string& face, int height, int weight, bool italic);

// The font file that fontconfig gives for a family name (empty if none).
std::string MatchFontFile(const std::string& family, int weight, bool italic);

}  // namespace casement

#endif
