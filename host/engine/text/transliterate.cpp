// SPDX-License-Identifier: MIT
// Plain letters of accented Latin letters; see transliterate.h.
#include "engine/text/transliterate.h"

#include <cstdint>

#include "cp1252.h"
#include "engine/text/utf8.h"

namespace host {
namespace {

// A run of consecutive code points, one plain letter each; '*' sends the code point to the
// list of longer replacements, '_' marks a code point without an entry.
struct LetterRun {
  uint32_t first;
  const char* letters;
};

constexpr LetterRun kRuns[] = {
    {0x00C0, "AAAAAA*CEEEEIIIIDNOOOOO_OUUUUY**aaaaaa*ceeeeiiiidnooooo_ouuuuy*y"},
    // Latin Extended-A
    {0x0100, "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlL"
             "lLlNnNnNn*NnOoOoOo**RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs"},
    // Latin Extended-B: the letters of living alphabets
    {0x0180, "bB_____CcDD____E_FfG___IKkl__NnO"},
    {0x01A0, "Oo__Pp_____tTtTUu_VYyZz"},
    {0x01C4, "*********"},
    {0x01CD, "AaIiOoUuUuUuUuUueAaAa**GgGgKkOoOo"},
    {0x01F0, "j***Gg__NnAa**Oo"},
    {0x0200, "AaAaEeEeIiIiOoOoRrRrUuUuSsTt__Hh____ZzAaEeOoOoOoOoYy"},
    {0x0259, "e"},
    // Latin Extended Additional: two by two, a capital and its small letter
    {0x1E00, "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMmMmMm"
             "NnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVvWwWwWwWw"
             "WwXxXxYyZzZzZzhtwyasss*d"},
    {0x1EA0, "AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEeEeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOo"
             "UuUuUuUuUuUuUuYyYyYyYy"},
    // Typographic signs the code page lacks
    {0x2000, "           ***"},
    {0x2010, "------"},
    {0x202F, " "},
    {0x2032, "'\""},
    {0x2044, "/"},
    {0x205F, " *"},
};

struct LongEntry {
  uint32_t code;
  const char* text;
};

constexpr LongEntry kLong[] = {
    {0x00C6, "AE"}, {0x00DE, "TH"}, {0x00DF, "ss"}, {0x00E6, "ae"}, {0x00FE, "th"},
    {0x0132, "IJ"}, {0x0133, "ij"}, {0x0149, "'n"}, {0x0152, "OE"}, {0x0153, "oe"},
    {0x01C4, "DZ"}, {0x01C5, "Dz"}, {0x01C6, "dz"}, {0x01C7, "LJ"}, {0x01C8, "Lj"},
    {0x01C9, "lj"}, {0x01CA, "NJ"}, {0x01CB, "Nj"}, {0x01CC, "nj"}, {0x01E2, "AE"},
    {0x01E3, "ae"}, {0x01F1, "DZ"}, {0x01F2, "Dz"}, {0x01F3, "dz"}, {0x01FC, "AE"},
    {0x01FD, "ae"}, {0x1E9E, "SS"},
    // zero-width spaces and joiners: nothing to show
    {0x200B, ""},   {0x200C, ""},   {0x200D, ""},   {0x2060, ""},   {0xFEFF, ""},
};

bool IsCombiningMark(uint32_t c) { return c >= 0x0300 && c <= 0x036F; }

// The plain form of `c`, or null when it has none. `one` receives a one-letter entry.
const char* PlainForm(uint32_t c, char (&one)[2]) {
  if (IsCombiningMark(c)) return "";
  for (const LetterRun& run : kRuns) {
    if (c < run.first) break;
    const std::string_view letters(run.letters);
    if (c - run.first >= letters.size()) continue;
    const char l = letters[c - run.first];
    if (l == '_') return nullptr;
    if (l == '*') {
      for (const LongEntry& e : kLong)
        if (e.code == c) return e.text;
      return nullptr;
    }
    one[0] = l;
    one[1] = 0;
    return one;
  }
  for (const LongEntry& e : kLong)
    if (e.code == c) return e.text;
  return nullptr;
}

bool InCodePage1252(std::string_view character) {
  std::string cp1252, bad;
  return platform::Utf8ToCp1252(std::string(character), &cp1252, &bad);
}

}  // namespace

bool TransliterateForTable(std::string_view utf8, std::string* out) {
  out->clear();
  bool changed = false;
  size_t at = 0;
  while (at < utf8.size()) {
    const size_t start = at;
    const int32_t c = NextCodePoint(utf8, &at);
    if (c < 0) {
      out->push_back(utf8[at++]);
      continue;
    }
    const std::string_view character = utf8.substr(start, at - start);
    char one[2];
    const char* plain = c < 0x80 ? nullptr : PlainForm(static_cast<uint32_t>(c), one);
    if (plain != nullptr && !InCodePage1252(character)) {
      *out += plain;
      changed = true;
    } else {
      *out += character;
    }
  }
  return changed;
}

std::string SearchFolded(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[at]);
    if (b < 0x80) {  // the common case, kept short
      out.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
      ++at;
      continue;
    }
    const size_t start = at;
    const int32_t c = NextCodePoint(utf8, &at);
    if (c < 0) {
      out.push_back(utf8[at++]);
      continue;
    }
    char one[2];
    const char* plain = PlainForm(static_cast<uint32_t>(c), one);
    if (plain == nullptr) {
      out += utf8.substr(start, at - start);
      continue;
    }
    for (const char* p = plain; *p; ++p)
      out.push_back(static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p));
  }
  return out;
}

}  // namespace host
