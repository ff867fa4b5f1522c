// SPDX-License-Identifier: MIT
#include "font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace casement {
namespace {

// Code page 1252 bytes 0x80..0x9F; the others are their own code points.
const char16_t kHigh1252[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

char32_t FromCp1252(uint8_t ch) { return (ch >= 0x80 && ch < 0xA0) ? kHigh1252[ch - 0x80] : ch; }

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

class FreeTypeFont : public RealizedFont {
 public:
  FreeTypeFont(FT_Face face, std::string file, int height) : face_(face) {
    file_ = std::move(file);
    // Above zero the height is the cell (ascent plus descent as the face's OS/2 table gives
    // them for the screen); below zero it is the em.
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double asc_units = face->ascender, desc_units = -face->descender;
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
      asc_units = os2->usWinAscent;
      desc_units = os2->usWinDescent;
    }
    const double upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const double em = height > 0 ? height * upem / (asc_units + desc_units) : -height;
    FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72);
    ascent_ = static_cast<int>(std::lround(asc_units * em / upem));
    descent_ = static_cast<int>(std::lround(desc_units * em / upem));
    if (height > 0) descent_ = height - ascent_;  // the cell is exactly the height asked for
  }
  ~FreeTypeFont() override { FT_Done_Face(face_); }

  const GlyphImage& Glyph(uint8_t ch) override {
    GlyphImage& g = glyphs_[ch];
    if (loaded_[ch]) return g;
    loaded_[ch] = true;
    const FT_UInt index = FT_Get_Char_Index(face_, FromCp1252(ch));
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return g;
    const FT_GlyphSlot s = face_->glyph;
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.width = static_cast<int>(s->bitmap.width);
    g.rows = static_cast<int>(s->bitmap.rows);
    g.advance = static_cast<int>((s->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
    for (int r = 0; r < g.rows; ++r)
      for (int c = 0; c < g.width; ++c)
        g.coverage[static_cast<size_t>(r * g.width + c)] = s->bitmap.buffer[r * s->bitmap.pitch + c];
    return g;
  }

 private:
  FT_Face face_;
  GlyphImage glyphs_[256];
  bool loaded_[256] = {};
};

}  // namespace

std::string MatchFontFile(const std::string& family, int weight, bool italic) {
  if (!FcInit()) return {};
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string file;
  FcChar8* name = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch)
    file = reinterpret_cast<const char*>(name);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return file;
}

RealizedFont* RealizeFont(const std::string& face, int height, int weight, bool italic) {
  using Key = std::tuple<std::string, int, int, bool>;
  static std::map<Key, std::unique_ptr<RealizedFont>> cache;
  const Key key{face, height, weight >= 600, italic};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  std::unique_ptr<RealizedFont>& slot = cache[key];
  const std::string file = MatchFontFile(face, weight, italic);
  FT_Face ft = nullptr;
  if (!file.empty() && Library() != nullptr && FT_New_Face(Library(), file.c_str(), 0, &ft) == 0)
    slot = std::make_unique<FreeTypeFont>(ft, file, height == 0 ? 16 : height);
  return slot.get();
}

}  // namespace casement
