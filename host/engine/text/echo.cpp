// SPDX-License-Identifier: MIT
// Escaped values for messages; see echo.h.
#include "engine/text/echo.h"

#include "engine/text/utf8.h"

namespace host {
namespace {

void AppendHex(const char* prefix, unsigned value, int digits, std::string* out) {
  static const char kHex[] = "0123456789abcdef";
  *out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out->push_back(kHex[(value >> shift) & 0xF]);
}

std::string Escape(std::string_view text, size_t limit, bool keep_line_feeds) {
  std::string out;
  out.reserve(text.size() < limit ? text.size() : limit);
  size_t at = 0;
  const size_t stop = text.size() < limit ? text.size() : limit;
  while (at < text.size()) {
    if (at >= limit) {
      out += "...";
      break;
    }
    // A run of printable ASCII (most of most texts) goes as it stands.
    size_t run = at;
    while (run < stop && text[run] >= 0x20 && text[run] < 0x7F) ++run;
    if (run > at) {
      out.append(text.data() + at, run - at);
      at = run;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const size_t start = at;
    const int32_t cp = NextCodePoint(text, &at);
    if (cp < 0) {
      AppendHex("\\x", c, 2, &out);
      ++at;
    } else if (cp == '\n') {
      out += keep_line_feeds ? "\n" : "\\n";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (cp == '\r') {
      out += "\\r";
    } else if (cp < 0x20 || cp == 0x7F) {
      AppendHex("\\x", static_cast<unsigned>(cp), 2, &out);
    } else if ((cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
               (cp >= 0x2066 && cp <= 0x2069)) {
      AppendHex("\\u", static_cast<unsigned>(cp), 4, &out);
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  return out;
}

}  // namespace

std::string Escaped(std::string_view value) { return Escape(value, kEchoedBytes, false); }

std::string EscapedInFull(std::string_view message) {
  return Escape(message, message.size(), false);
}

std::string EscapedLines(std::string_view text) { return Escape(text, text.size(), true); }

}  // namespace host
