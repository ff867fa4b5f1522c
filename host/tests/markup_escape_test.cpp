// SPDX-License-Identifier: MIT
// Texts into markup (the web pages and the SVG wheel): markup and quotes as entities, what XML
// 1.0 cannot hold as U+FFFD, every other character kept.
#include "engine/text/markup_escape.h"

#include <gtest/gtest.h>

#include "engine/text/echo.h"

namespace {

TEST(Markup, EscapesMarkupQuotesAndWhatXmlCannotHold) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const std::pair<std::string, std::string> cases[] = {
      {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
      {"\" onmouseover=\"x", "&quot; onmouseover=&quot;x"},
      {"a&amp;b", "a&amp;amp;b"},
      {"S\xC3\xA3o Paulo \xE2\x98\x89", "S\xC3\xA3o Paulo \xE2\x98\x89"},  // UTF-8 passes
      {"tab\tline\n", "tab\tline\n"},
      {std::string("a\0b\x1b[31m", 8), "a" + r + "b" + r + "[31m"},
      {"\x01 \x7f \r \x1f", r + " " + r + " " + r + " " + r},
      {"C1 \xC2\x85 \xC2\x9B", "C1 \xC2\x85 \xC2\x9B"},  // XML 1.0 holds them
      {"Jos\xE9 \xE2\x98 \xC0\xAF", "Jos" + r + " " + r + r + " " + r + r},  // not UTF-8
  };
  for (const auto& [text, escaped] : cases)
    EXPECT_EQ(host::MarkupEscaped(text), escaped) << host::EscapedInFull(text);
}

}  // namespace
