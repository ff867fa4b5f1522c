// SPDX-License-Identifier: MIT
// The bitmap resources: names, sizes, order, colours, 4 bits per pixel, "BACK" run-length
// coded; and the reader of such files.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "my_window.h"
#include "casement/bmp_decode.h"
#include "quorin_module.h"

namespace {

using quorin::TMyScrnSavWindow;

casement::BmpImage Load(const char* name) {
  casement::BmpImage img;
  const casement::BitmapResource* r = quorin::Module().FindBitmap(name);
  EXPECT_NE(r, nullptr) << name;
  if (r == nullptr) return img;
  std::string error;
  EXPECT_TRUE(casement::DecodeBmp(r->data, r->size, &img, &error)) << name << ": " << error;
  return img;
}

// The standard 16-colour palette, by index.
const uint32_t kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kYellow = 0xFFFF00, kBlue = 0x0000FF,
                   kMagenta = 0xFF00FF, kCyan = 0x00FFFF;

TEST(Resources, SetOrderAndNames) {
  const char* signs[12] = {"ARIES", "TAURUS", "GEMINI", "CANCER", "LEO", "VIRGO", "LIBRA",
                           "SCORPIO", "CAPRICORN", "SAGITARIUS", "AQUARIUS", "PISCES"};
  const char* planets[12] = {"SUN", "MOON", "MERCURY", "VENUS", "MARS", "JUPITER", "SATURN",
                             "URANUS", "NEPTUNE", "PLUTO", "NODE", "POF"};
  const char* aspects[11] = {"OPPO", "INCO", "BIQU", "SESQ", "TRIN", "SQUA", "QUIN", "SEXT",
                             "SSQU", "SSEX", "CONJ"};
  for (int i = 0; i < 12; ++i) EXPECT_STREQ(TMyScrnSavWindow::kSignNames[i], signs[i]);
  for (int i = 0; i < 12; ++i) EXPECT_STREQ(TMyScrnSavWindow::kPlanetNames[i], planets[i]);
  for (int i = 0; i < 11; ++i) EXPECT_STREQ(TMyScrnSavWindow::kAspectNames[i], aspects[i]);
  EXPECT_EQ(quorin::Module().BitmapCount(), 36u);
  EXPECT_NE(quorin::Module().FindBitmap("back"), nullptr);  // names without case
  EXPECT_EQ(quorin::Module().FindBitmap("SAGITTARIUS"), nullptr);
}

TEST(Resources, BackIsABlackRunLengthCodedCanvas) {
  const casement::BmpImage back = Load("BACK");
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 420);
  EXPECT_EQ(back.bits_per_pixel, 4);
  EXPECT_EQ(back.compression, 2u);
  for (uint8_t i : back.indices) ASSERT_EQ(back.palette[i], 0u);
  EXPECT_LT(quorin::Module().FindBitmap("BACK")->size, 4000u);
}

TEST(Resources, GlyphSizesPaletteAndColours) {
  struct Case { const char* name; int size; uint32_t colour; };
  const Case cases[] = {
      {"SUN", 16, kBlue},      {"MOON", 16, kBlue},     {"MERCURY", 16, kYellow},
      {"VENUS", 16, kRed},     {"MARS", 16, kRed},      {"JUPITER", 16, kYellow},
      {"SATURN", 16, kGreen},  {"URANUS", 16, kBlue},   {"NEPTUNE", 16, kGreen},
      {"PLUTO", 16, kRed},     {"NODE", 16, kGreen},    {"POF", 16, kYellow},
      {"OPPO", 16, kGreen},    {"INCO", 16, kCyan},     {"BIQU", 16, kGreen},
      {"SESQ", 16, kRed},      {"TRIN", 16, kBlue},     {"SQUA", 16, kRed},
      {"QUIN", 16, kGreen},    {"SEXT", 16, kMagenta},  {"SSQU", 16, kRed},
      {"SSEX", 16, kBlue},     {"CONJ", 16, kYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const casement::BmpImage img = Load(c.name);
    EXPECT_EQ(img.width, c.size);
    EXPECT_EQ(img.height, c.size);
    EXPECT_EQ(img.bits_per_pixel, 4);
    EXPECT_EQ(img.compression, 0u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(img.palette[static_cast<size_t>(i)], kPalette[i]);
    // One colour on black.
    std::set<uint32_t> colours;
    for (uint8_t i : img.indices) colours.insert(img.palette[i]);
    EXPECT_EQ(colours, (std::set<uint32_t>{0, c.colour}));
  }
}

TEST(Resources, SignsAreColouredPicturesMostlyOnBlack) {
  for (const char* name : TMyScrnSavWindow::kSignNames) {
    SCOPED_TRACE(name);
    const casement::BmpImage img = Load(name);
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(img.height, 64);
    EXPECT_EQ(img.bits_per_pixel, 4);
    size_t black = 0, bright = 0;
    for (uint8_t i : img.indices) {
      if (img.palette[i] == 0) ++black;
      if (i >= 9) ++bright;
    }
    EXPECT_GT(black, img.indices.size() / 2);
    EXPECT_GT(bright, 50u);
    // The corners are black: the picture sits on black.
    EXPECT_EQ(img.indices[0], 0);
    EXPECT_EQ(img.indices[63], 0);
  }
}

// A 4 x 3 BMP with the given pixel data and compression.
std::vector<uint8_t> TinyBmp(uint32_t compression, std::vector<uint8_t> data, int32_t height = 3) {
  std::vector<uint8_t> f = {'B', 'M'};
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { f.push_back(static_cast<uint8_t>(v)); f.push_back(static_cast<uint8_t>(v >> 8)); };
  const uint32_t offset = 14 + 40 + 64;
  put32(offset + static_cast<uint32_t>(data.size())); put32(0); put32(offset);
  put32(40); put32(4); put32(static_cast<uint32_t>(height)); put16(1); put16(4); put32(compression);
  put32(static_cast<uint32_t>(data.size())); put32(0); put32(0); put32(16); put32(0);
  for (uint32_t c : kPalette) { f.push_back(c & 0xFF); f.push_back((c >> 8) & 0xFF); f.push_back(c >> 16); f.push_back(0); }
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

std::string Rows(const casement::BmpImage& img) {
  std::string s;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) s += "0123456789ABCDEF"[img.indices[static_cast<size_t>(y * img.width + x)]];
    s += '/';
  }
  return s;
}

TEST(BmpReader, PlainAndRunLengthCoded) {
  struct Case { const char* what; uint32_t compression; std::vector<uint8_t> data; const char* rows; int32_t height; };
  const Case cases[] = {
      // Bottom-up rows of 4 pixels, each row padded to 4 bytes.
      {"plain", 0, {0x12, 0x34, 0, 0, 0x56, 0x78, 0, 0, 0x9A, 0xBC, 0, 0}, "9ABC/5678/1234/", 3},
      {"plain top-down", 0, {0x12, 0x34, 0, 0, 0x56, 0x78, 0, 0, 0x9A, 0xBC, 0, 0}, "1234/5678/9ABC/", -3},
      // Runs alternate the two nibbles; (0,0) ends a line, (0,1) the bitmap.
      {"runs", 2, {4, 0x9C, 0, 0, 3, 0xAA, 0, 0, 2, 0x12, 2, 0x34, 0, 1}, "1234/AAA0/9C9C/", 3},
      // Absolute mode (0, n, n nibbles padded to a word) and a delta (0, 2, dx, dy).
      {"absolute and delta", 2, {0, 3, 0x12, 0x30, 0, 0, 0, 2, 1, 0, 1, 0xFF, 0, 1}, "0000/0F00/1230/", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> f = TinyBmp(c.compression, c.data, c.height);
    casement::BmpImage img;
    std::string error;
    ASSERT_TRUE(casement::DecodeBmp(f.data(), f.size(), &img, &error)) << error;
    EXPECT_EQ(Rows(img), c.rows);
  }
}

TEST(BmpReader, RejectsWhatItCannotRead) {
  struct Case { const char* what; std::vector<uint8_t> file; };
  std::vector<uint8_t> eight_bit = TinyBmp(0, std::vector<uint8_t>(12, 0));
  eight_bit[28] = 8;
  std::vector<uint8_t> truncated = TinyBmp(0, std::vector<uint8_t>(12, 0));
  truncated.resize(truncated.size() - 3);
  const Case cases[] = {
      {"not a BMP", {'P', 'K', 3, 4}},
      {"8 bits per pixel", eight_bit},
      {"truncated pixels", truncated},
      {"runs without an end", TinyBmp(2, {4, 0x11, 0, 0})},
      {"a run that runs off the row", TinyBmp(2, {200, 0x11, 0, 0})},
  };
  for (const Case& c : cases) {
    casement::BmpImage img;
    std::string error;
    EXPECT_FALSE(casement::DecodeBmp(c.file.data(), c.file.size(), &img, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
