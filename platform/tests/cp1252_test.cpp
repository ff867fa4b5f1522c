// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "cp1252.h"

namespace {

TEST(Cp1252, BothDirections) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  } cases[] = {
      {"Jos\xe9 Concei\xe7\xe3o", "Jos\xc3\xa9 Concei\xc3\xa7\xc3\xa3o"},
      {"\x80 \x9c", "\xe2\x82\xac \xc5\x93"},  // euro sign, oe ligature
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Cp1252ToUtf8(c.cp1252), c.utf8);
    std::string out, bad;
    ASSERT_TRUE(platform::Utf8ToCp1252(c.utf8, &out, &bad)) << bad;
    EXPECT_EQ(out, c.cp1252);
  }
  EXPECT_EQ(platform::Cp1252ToUtf8("\x81"), "\xef\xbf\xbd");  // undefined byte
}

TEST(Cp1252, RefusesWhatTheCodePageCannotHold) {
  std::string out, bad;
  EXPECT_FALSE(platform::Utf8ToCp1252("Ok \xe4\xb8\xad", &out, &bad));  // a CJK character
  EXPECT_EQ(bad, "\xe4\xb8\xad");
  EXPECT_FALSE(platform::Utf8ToCp1252("\xc3", &out, &bad));  // cut sequence
  EXPECT_FALSE(platform::Utf8ToCp1252("\xc0\x80", &out, &bad));  // overlong
}

}  // namespace
