// SPDX-License-Identifier: MIT
// Code page 1252 texts of the chart table; see text_codec.h.
#include "engine/text/text_codec.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "cp1252.h"
#include "engine/text/echo.h"
#include "engine/text/errors.h"
#include "engine/text/utf8.h"

namespace host {

std::string ToTableText(const std::string& field, const std::string& utf8, size_t width) {
  // Printable ASCII is the same text in the code page (most fields of most files).
  const bool printable_ascii = std::all_of(utf8.begin(), utf8.end(), [](char ch) {
    return ch >= 0x20 && ch < 0x7F;
  });
  if (printable_ascii && utf8.size() <= width) return utf8;
  // Checked strictly first: the code page conversion takes some bytes that are not UTF-8 (a
  // lone 0xE9 of a Windows-1252 file) for characters it then cannot hold.
  if (!IsUtf8(utf8)) throw InputError(fmt::format("{}: '{}' is not UTF-8", field, Escaped(utf8)));
  std::string out, bad;
  if (!platform::Utf8ToCp1252(utf8, &out, &bad))
    throw InputError(fmt::format("{}: '{}' holds '{}', which code page 1252 cannot hold", field,
                                 Escaped(utf8), Escaped(bad)));
  for (unsigned char c : out) {
    if (c < 0x20 || c == 0x7F)
      throw InputError(fmt::format("{}: '{}' holds a control character", field, Escaped(utf8)));
  }
  if (out.size() > width)
    throw InputError(fmt::format("{}: '{}' is longer than {} characters ({})", field,
                                 Escaped(utf8), width, out.size()));
  return out;
}

std::string FromTableText(const char* text, size_t size) {
  size_t n = strnlen(text, size);
  while (n > 0 && text[n - 1] == ' ') --n;
  // ASCII is the same text in UTF-8 (most fields of most tables).
  if (std::all_of(text, text + n, [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
    return std::string(text, n);
  return platform::Cp1252ToUtf8(std::string(text, n).c_str());
}

std::string UpperCp1252(const std::string& text) {
  std::string out = text;
  for (char& ch : out) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') c -= 32;
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c -= 32;
    else if (c == 0x9A || c == 0x9C || c == 0x9E) c -= 16;  // s, oe, z with marks
    else if (c == 0xFF) c = 0x9F;                            // y with diaeresis
    ch = static_cast<char>(c);
  }
  return out;
}

std::string ToTableKey(const std::string& field, const std::string& utf8) {
  if (utf8.empty()) throw InputError(fmt::format("{}: the key is empty", field));
  std::string key = ToTableText(field, utf8, 16);
  if (key.find(' ') != std::string::npos)
    throw InputError(fmt::format("{}: '{}' holds a blank; keys are one word", field, Escaped(utf8)));
  return UpperCp1252(key);
}

}  // namespace host
