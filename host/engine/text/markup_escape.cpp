// SPDX-License-Identifier: MIT
// Text into markup; see markup_escape.h.
#include "engine/text/markup_escape.h"

#include "engine/text/utf8.h"

namespace host {

std::string MarkupEscaped(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  size_t at = 0;
  while (at < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      const size_t start = at;
      if (NextCodePoint(text, &at) < 0) {
        out += kReplacement;
        ++at;
      } else {
        out.append(text.substr(start, at - start));
      }
      continue;
    }
    ++at;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) out += kReplacement;
        else out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace host
