// SPDX-License-Identifier: MIT
// Echoed values: control bytes, bytes that are not UTF-8, C1 and bidi controls escaped,
// printable text (accents, symbols, backslashes) kept, long values cut at a character boundary;
// and the strict UTF-8 reader under it.
#include "engine/text/echo.h"

#include <gtest/gtest.h>

#include "engine/text/utf8.h"

namespace {

TEST(Echo, EscapesWhatWouldBreakTheLineOrDriveTheTerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"Ana", "Ana"},
      {"", ""},
      {"São Paulo ☃ 46°38'W", "São Paulo ☃ 46°38'W"},
      {"two\nlines", "two\\nlines"},
      {"tab\there\r", "tab\\there\\r"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"C1 \xC2\x9B" "31m \xC2\x85", "C1 \\u009b31m \\u0085"},
      {"Jos\xE9", "Jos\\xe9"},                       // code page 1252, not UTF-8
      {"cut \xE2\x98", "cut \\xe2\\x98"},            // a sequence cut short
      {"\xC0\xAF \xED\xA0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},  // overlong, a surrogate
      {"C:\\path\\n", "C:\\path\\n"},               // backslashes stay: escaping is idempotent
      {"\xE2\x80\xAE" "evil \xE2\x81\xA6x\xE2\x81\xA9 \xE2\x80\xAA",   // bidi controls
       "\\u202eevil \\u2066x\\u2069 \\u202a"},
      {"\xE2\x80\xA9 \xE2\x80\xAF \xE2\x81\xA0", "\xE2\x80\xA9 \xE2\x80\xAF \xE2\x81\xA0"},  // beside them
  };
  for (const auto& [value, shown] : cases) {
    EXPECT_EQ(host::Escaped(value), shown) << shown;
    EXPECT_EQ(host::Escaped(host::Escaped(value)), shown) << shown;
    EXPECT_EQ(host::EscapedInFull(value), shown) << shown;
  }
  // Printed text keeps its lines and nothing else.
  EXPECT_EQ(host::EscapedLines("Name  Eve\x1b[31m\n\n  \xE2\x80\xAE" "x\r\n"),
            "Name  Eve\\x1b[31m\n\n  \\u202ex\\r\n");
}

TEST(Echo, LongValuesAreCutAtACharacterBoundary) {
  const std::string exact(host::kEchoedBytes, 'a');
  EXPECT_EQ(host::Escaped(exact), exact);
  EXPECT_EQ(host::Escaped(exact + "b"), exact + "...");
  // A two-byte letter straddling the limit is kept whole.
  const std::string straddle = std::string(host::kEchoedBytes - 1, 'a') + "\xC3\xA3" + "tail";
  EXPECT_EQ(host::Escaped(straddle), std::string(host::kEchoedBytes - 1, 'a') + "\xC3\xA3...");
  EXPECT_EQ(host::Escaped(std::string(50000, '\n')).size(), 2 * host::kEchoedBytes + 3);
  // A whole message is never cut.
  const std::string message(5000, 'm');
  EXPECT_EQ(host::EscapedInFull(message + "\n"), message + "\\n");
}

TEST(Utf8, StrictReading) {
  const std::pair<std::string, bool> cases[] = {
      {"", true}, {"ascii", true}, {"\xC3\xA3", true}, {"\xE2\x98\x83", true},
      {"\xF0\x9F\x98\x80", true}, {"\xF4\x8F\xBF\xBF", true},     // U+10FFFF
      {"\xE9", false}, {"\x80", false}, {"\xC3", false}, {"\xE2\x98", false},
      {"\xC0\xAF", false}, {"\xC1\xBF", false}, {"\xE0\x80\xAF", false},  // overlong
      {"\xE0\x83\xA9", false},                                              // overlong é
      {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false},
      {"\xC3\x28", false}, {"ok\xFF", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(host::IsUtf8(text), valid) << host::Escaped(text);
  size_t at = 1;
  EXPECT_EQ(host::NextCodePoint("a\xE2\x98\x83", &at), 0x2603);
  EXPECT_EQ(at, 4u);
  at = 0;
  EXPECT_EQ(host::NextCodePoint("\xE2\x98", &at), -1);
  EXPECT_EQ(at, 0u);
}

}  // namespace
