// SPDX-License-Identifier: MIT
// Accent folding of code page 1252 texts, for index keys: the accented vowels and the cedilla
// of Portuguese, Spanish and French become their plain letters; case stays, nothing else
// changes (È, Ì, Î, Ò, Ù, Û, Ñ and their lower-case forms among the unchanged).
#include <array>
#include <cerrno>

#include "ledrix.h"

namespace {

constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  auto range = [&t](int from, int to, char plain) {
    for (int c = from; c <= to; ++c) t[c] = static_cast<unsigned char>(plain);
  };
  range(0xC0, 0xC4, 'A');
  range(0xC7, 0xC7, 'C');
  range(0xC9, 0xCB, 'E');
  range(0xCD, 0xCD, 'I');
  range(0xCF, 0xCF, 'I');
  range(0xD3, 0xD6, 'O');
  range(0xDA, 0xDA, 'U');
  range(0xDC, 0xDC, 'U');
  range(0xE0, 0xE4, 'a');
  range(0xE7, 0xE7, 'c');
  range(0xE9, 0xEB, 'e');
  range(0xED, 0xED, 'i');
  range(0xEF, 0xEF, 'i');
  range(0xF3, 0xF6, 'o');
  range(0xFA, 0xFA, 'u');
  range(0xFC, 0xFC, 'u');
  return t;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

}  // namespace

extern "C" void packaccent(char* text) {
  if (text == nullptr) {  // refused: nothing to fold
    errno = EINVAL;
    return;
  }
  for (; *text != '\0'; ++text) {
    *text = static_cast<char>(kFold[static_cast<unsigned char>(*text)]);
  }
}
