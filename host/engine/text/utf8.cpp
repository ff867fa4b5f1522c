// SPDX-License-Identifier: MIT
// Strict UTF-8 decoding; see utf8.h.
#include "engine/text/utf8.h"

namespace host {

int32_t NextCodePoint(std::string_view s, size_t* at) {
  const unsigned char c = static_cast<unsigned char>(s[*at]);
  if (c < 0x80) {
    ++*at;
    return c;
  }
  size_t n;  // continuation bytes
  int32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 2;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 3;
    cp = c & 0x07;
  } else {
    return -1;  // a continuation byte, C0/C1 (always overlong) or F5..FF
  }
  if (s.size() - *at <= n) return -1;
  for (size_t i = 1; i <= n; ++i) {
    const unsigned char d = static_cast<unsigned char>(s[*at + i]);
    if ((d & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (d & 0x3F);
  }
  static constexpr int32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  *at += n + 1;
  return cp;
}

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;  // ASCII, most of every file, without the decoder
    } else if (NextCodePoint(text, &at) < 0) {
      return false;
    }
  }
  return true;
}

void AppendUtf8(int32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace host
