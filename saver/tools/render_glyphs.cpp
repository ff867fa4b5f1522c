// SPDX-License-Identifier: MIT
// Draws the screen saver's bitmap resources once, from the astrological symbols of a free font
// (DejaVu Sans, found through fontconfig): twelve 64 x 64 sign pictures, twelve 16 x 16 planet
// and point glyphs, eleven 16 x 16 aspect glyphs and the 640 x 420 black canvas "BACK".
// Every file is a 4-bit Windows BMP with the standard 16-colour palette; "BACK" is run-length
// coded. The output is checked in under saver/res; run this again only to redraw the artwork:
//
//   quorin_render_glyphs saver/res
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The standard 16-colour palette, in its usual order.
const uint8_t kPalette[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

enum Colour : uint8_t {
  kBlack = 0, kDarkRed = 1, kDarkGreen = 2, kDarkYellow = 3, kDarkBlue = 4, kDarkMagenta = 5,
  kDarkCyan = 6, kGrey = 8, kRed = 9, kGreen = 10, kYellow = 11, kBlue = 12, kMagenta = 13,
  kCyan = 14
};

// The darker partner of a bright palette entry, used for the soft edges of the sign pictures.
uint8_t Dark(uint8_t bright) {
  switch (bright) {
    case kRed: return kDarkRed;
    case kGreen: return kDarkGreen;
    case kYellow: return kDarkYellow;
    case kBlue: return kDarkBlue;
    case kMagenta: return kDarkMagenta;
    case kCyan: return kDarkCyan;
    default: return kGrey;
  }
}

struct Glyph {
  const char* name;
  // UTF-8: the symbol; where the font has none, a near sign (semi-sextile and quincunx as the
  // V over or under a bar, sextile as an asterisk, sesquiquadrate as a halved square) or a short composition ("bQ", "Q").
  const char* text;
  uint8_t colour;
};

// Signs: the order of the resources, with Capricorn before Sagittarius. Fire red, earth green,
// air yellow, water cyan.
const Glyph kSigns[] = {
    {"ARIES", "\u2648", kRed},        {"TAURUS", "\u2649", kGreen},
    {"GEMINI", "\u264A", kYellow},    {"CANCER", "\u264B", kCyan},
    {"LEO", "\u264C", kRed},          {"VIRGO", "\u264D", kGreen},
    {"LIBRA", "\u264E", kYellow},     {"SCORPIO", "\u264F", kCyan},
    {"CAPRICORN", "\u2651", kGreen},  {"SAGITARIUS", "\u2650", kRed},
    {"AQUARIUS", "\u2652", kYellow},  {"PISCES", "\u2653", kCyan}};

const Glyph kPlanets[] = {
    {"SUN", "\u2609", kBlue},       {"MOON", "\u263D", kBlue},   {"MERCURY", "\u263F", kYellow},
    {"VENUS", "\u2640", kRed},      {"MARS", "\u2642", kRed},    {"JUPITER", "\u2643", kYellow},
    {"SATURN", "\u2644", kGreen},   {"URANUS", "\u2645", kBlue}, {"NEPTUNE", "\u2646", kGreen},
    {"PLUTO", "\u2647", kRed},      {"NODE", "\u260A", kGreen},  {"POF", "\u2297", kYellow}};

const Glyph kAspects[] = {
    {"OPPO", "\u260D", kGreen}, {"INCO", "\u22BC", kCyan},   {"BIQU", "bQ", kGreen},
    {"SESQ", "\u2B14", kRed},   {"TRIN", "\u25B3", kBlue},   {"SQUA", "\u25A1", kRed},
    {"QUIN", "Q", kGreen},      {"SEXT", "\u2731", kMagenta}, {"SSQU", "\u2220", kRed},
    {"SSEX", "\u22BB", kBlue},  {"CONJ", "\u260C", kYellow}};

// Image of palette indices, top row first.
struct Image {
  int w, h;
  std::vector<uint8_t> px;
  Image(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), kBlack) {}
  uint8_t& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
};

std::vector<char32_t> Decode(const char* s) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    char32_t c;
    int extra;
    if (*p < 0x80) { c = *p; extra = 0; }
    else if ((*p & 0xE0) == 0xC0) { c = *p & 0x1F; extra = 1; }
    else if ((*p & 0xF0) == 0xE0) { c = *p & 0x0F; extra = 2; }
    else { c = *p & 0x07; extra = 3; }
    ++p;
    for (int i = 0; i < extra && *p; ++i, ++p) c = (c << 6) | (*p & 0x3F);
    out.push_back(c);
  }
  return out;
}

// Coverage (0..255) of `text` set at `pixels` per em, centred on a w x h field.
std::vector<uint8_t> Coverage(FT_Face face, const char* text, int pixels, int w, int h) {
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  struct Piece { FT_Bitmap bm; int left, top; std::vector<uint8_t> data; };
  std::vector<Piece> pieces;
  int pen = 0, minx = 1 << 20, maxx = -(1 << 20), miny = 1 << 20, maxy = -(1 << 20);
  for (char32_t c : Decode(text)) {
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0) {
      std::fprintf(stderr, "render_glyphs: the font has no glyph U+%04X\n", unsigned(c));
      std::exit(1);
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) std::exit(1);
    FT_GlyphSlot g = face->glyph;
    Piece piece{g->bitmap, pen + g->bitmap_left, -g->bitmap_top, {}};
    piece.data.assign(g->bitmap.buffer, g->bitmap.buffer + g->bitmap.rows * g->bitmap.pitch);
    minx = std::min(minx, piece.left);
    maxx = std::max(maxx, piece.left + static_cast<int>(g->bitmap.width));
    miny = std::min(miny, piece.top);
    maxy = std::max(maxy, piece.top + static_cast<int>(g->bitmap.rows));
    pen += static_cast<int>(g->advance.x >> 6);
    pieces.push_back(std::move(piece));
  }
  std::vector<uint8_t> cov(static_cast<size_t>(w * h), 0);
  const int ox = (w - (maxx - minx)) / 2 - minx, oy = (h - (maxy - miny)) / 2 - miny;
  for (const Piece& p : pieces) {
    for (unsigned r = 0; r < p.bm.rows; ++r) {
      for (unsigned c = 0; c < p.bm.width; ++c) {
        const int x = ox + p.left + static_cast<int>(c), y = oy + p.top + static_cast<int>(r);
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        uint8_t& d = cov[static_cast<size_t>(y * w + x)];
        d = std::max(d, p.data[r * static_cast<unsigned>(p.bm.pitch) + c]);
      }
    }
  }
  return cov;
}

// The largest size at which `text` fits in a `box` x `box` square.
int FittingSize(FT_Face face, const char* text, int box) {
  for (int size = box * 2; size > 4; --size) {
    std::vector<uint8_t> big = Coverage(face, text, size, box * 3, box * 3);
    int minx = box * 3, maxx = -1, miny = box * 3, maxy = -1;
    for (int y = 0; y < box * 3; ++y)
      for (int x = 0; x < box * 3; ++x)
        if (big[static_cast<size_t>(y * box * 3 + x)] > 0) {
          minx = std::min(minx, x); maxx = std::max(maxx, x);
          miny = std::min(miny, y); maxy = std::max(maxy, y);
        }
    if (maxx - minx + 1 <= box && maxy - miny + 1 <= box) return size;
  }
  return 4;
}

// A one-colour symbol on black: pixels covered to at least 40 % take the colour. The symbol
// fills a `box` x `box` square in the middle; the aspect glyphs fill the whole square, so
// that their edges paint the trails as they move.
Image Symbol16(FT_Face face, const Glyph& g, int box) {
  Image img(16, 16);
  std::vector<uint8_t> cov = Coverage(face, g.text, FittingSize(face, g.text, box), 16, 16);
  for (int i = 0; i < 256; ++i) img.px[static_cast<size_t>(i)] = 
        cov[static_cast<size_t>(i)] >= 102 ? g.colour : uint8_t{kBlack};
  return img;
}

// A sign picture: the symbol in its element's colour inside a ring, with darker soft edges.
Image Sign64(FT_Face face, const Glyph& g) {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double d = std::hypot(x + 0.5 - 32.0, y + 0.5 - 32.0);
      if (d >= 28.5 && d <= 31.0) img.at(x, y) = Dark(g.colour);
    }
  }
  std::vector<uint8_t> cov = Coverage(face, g.text, FittingSize(face, g.text, 36), 64, 64);
  for (int i = 0; i < 64 * 64; ++i) {
    const uint8_t c = cov[static_cast<size_t>(i)];
    if (c >= 144) img.px[static_cast<size_t>(i)] = g.colour;
    else if (c >= 48) img.px[static_cast<size_t>(i)] = Dark(g.colour);
  }
  return img;
}

void Put16(std::string& s, uint16_t v) { s += char(v & 0xFF); s += char(v >> 8); }
void Put32(std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF); }

// Writes `img` as a 4-bit BMP, plain or run-length coded (BI_RLE4).
void WriteBmp(const std::string& path, Image& img, bool rle) {
  std::string data;
  for (int y = img.h - 1; y >= 0; --y) {  // bottom-up
    if (rle) {
      int x = 0;
      while (x < img.w) {
        int n = 1;
        while (x + n < img.w && n < 255 && img.at(x + n, y) == img.at(x, y)) ++n;
        data += char(n);
        data += char((img.at(x, y) << 4) | img.at(x, y));
        x += n;
      }
      data += char(0); data += char(0);  // end of line
    } else {
      std::string row;
      for (int x = 0; x < img.w; x += 2)
        row += char((img.at(x, y) << 4) | (x + 1 < img.w ? img.at(x + 1, y) : 0));
      while (row.size() % 4 != 0) row += char(0);
      data += row;
    }
  }
  if (rle) { data += char(0); data += char(1); }  // end of bitmap
  const uint32_t offset = 14 + 40 + 16 * 4;
  std::string f = "BM";
  Put32(f, offset + static_cast<uint32_t>(data.size()));
  Put32(f, 0);
  Put32(f, offset);
  Put32(f, 40);
  Put32(f, static_cast<uint32_t>(img.w));
  Put32(f, static_cast<uint32_t>(img.h));
  Put16(f, 1);
  Put16(f, 4);
  Put32(f, rle ? 2 : 0);
  Put32(f, static_cast<uint32_t>(data.size()));
  Put32(f, 3780); Put32(f, 3780);  // 96 dots per inch
  Put32(f, 16); Put32(f, 16);
  for (const auto& c : kPalette) { f += char(c[2]); f += char(c[1]); f += char(c[0]); f += char(0); }
  f += data;
  std::ofstream out(path, std::ios::binary);
  out.write(f.data(), static_cast<std::streamsize>(f.size()));
  if (!out) {
    std::fprintf(stderr, "render_glyphs: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

std::string FontFile(const char* family) {
  FcInit();
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n"
                 "Draws the screen saver's 36 bitmap resources as 4-bit BMP files.\n", argv[0]);
    return argc == 2 ? 0 : 2;
  }
  const std::string dir = argv[1];
  const std::string file = FontFile("DejaVu Sans");
  FT_Library lib;
  FT_Face face;
  if (file.empty() || FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "render_glyphs: cannot open the font \"DejaVu Sans\" (%s)\n", file.c_str());
    return 1;
  }
  Image back(640, 420);
  WriteBmp(dir + "/BACK.bmp", back, true);
  for (const Glyph& g : kSigns) { Image img = Sign64(face, g); WriteBmp(dir + "/" + g.name + ".bmp", img, false); }
  for (const Glyph& g : kPlanets) { Image img = Symbol16(face, g, 14); WriteBmp(dir + "/" + g.name + ".bmp", img, false); }
  for (const Glyph& g : kAspects) { Image img = Symbol16(face, g, 16); WriteBmp(dir + "/" + g.name + ".bmp", img, false); }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  std::printf("36 bitmaps written to %s (font %s)\n", dir.c_str(), file.c_str());
  return 0;
}
