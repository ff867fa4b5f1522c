// SPDX-License-Identifier: MIT
// Date texts in the three orders, padding, the blank test, fixed-position packing and accent
// folding.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "ledrix.h"

namespace {

class DateFormat : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = getdf(); }
  void TearDown() override { setdf(saved_); }
  int16_t saved_ = 1;
};

struct DateCase {
  int16_t format;
  const char* digits;  // dtos of 21 March 1995
  const char* slashed; // dtofs of 21 March 1995
};

TEST_F(DateFormat, WritesAndParsesInEachOrder) {
  const DateCase cases[] = {
      {0, "03211995", "03/21/1995"},
      {1, "21031995", "21/03/1995"},
      {2, "19950321", "1995/03/21"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(setdf(c.format), c.format);
    EXPECT_EQ(getdf(), c.format);
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(dtos(buf, 21, 3, 1995), 8);
    EXPECT_STREQ(buf, c.digits);
    EXPECT_EQ(dtofs(buf, 21, 3, 1995), 10);
    EXPECT_STREQ(buf, c.slashed);

    int16_t d = 0, m = 0, y = 0;
    EXPECT_EQ(stod(const_cast<char*>(c.digits), &d, &m, &y), 3);
    EXPECT_EQ(d, 21);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 1995);
    d = m = y = 0;
    std::string dashed = c.slashed;
    for (char& ch : dashed) {
      if (ch == '/') ch = '-';  // any separator character is accepted
    }
    EXPECT_EQ(fstod(dashed.data(), &d, &m, &y), 3);
    EXPECT_EQ(d, 21);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 1995);
  }
}

TEST_F(DateFormat, UnknownFormatTouchesNothing) {
  setdf(5);
  char buf[16] = "unchanged";
  int16_t d = 7, m = 8, y = 9;
  EXPECT_EQ(dtos(buf, 21, 3, 1995), 5);
  EXPECT_EQ(dtofs(buf, 21, 3, 1995), 5);
  EXPECT_STREQ(buf, "unchanged");
  char text[] = "21031995";
  EXPECT_EQ(stod(text, &d, &m, &y), 5);
  EXPECT_EQ(fstod(text, &d, &m, &y), 5);
  EXPECT_EQ(d, 7);
  EXPECT_EQ(m, 8);
  EXPECT_EQ(y, 9);
}

TEST_F(DateFormat, PartialParseKeepsTheUnconverted) {
  setdf(1);
  int16_t d = 7, m = 8, y = 9;
  char partial[] = "2103";
  EXPECT_EQ(stod(partial, &d, &m, &y), 2);
  EXPECT_EQ(d, 21);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(y, 9);
  char empty[] = "";
  EXPECT_EQ(stod(empty, &d, &m, &y), 0);
  char letters[] = "ab/cd/efgh";
  EXPECT_EQ(fstod(letters, &d, &m, &y), 0);
  EXPECT_EQ(d, 21);
}

// stod reads every text as its pattern ("%2d%2d%4d", or "%4d%2d%2d" year first) would, whether
// the text is the eight digits it is written as or anything else.
TEST_F(DateFormat, EightDigitsReadAsThePatternReadsThem) {
  const char* texts[] = {"21031995", "00000000", "99999999", "1231999912", "2103199",
                         " 1031995", "2103-995", "+1031995", "21 31995", "0a031995", ""};
  unsigned seed = 12345;
  std::vector<std::string> all(std::begin(texts), std::end(texts));
  for (int i = 0; i < 2000; ++i) {
    std::string t;
    for (int k = 0; k < 8; ++k) {
      seed = seed * 1103515245u + 12345u;
      t += static_cast<char>('0' + (seed >> 16) % 10);
    }
    all.push_back(t);
  }
  for (int16_t format : {0, 1, 2}) {
    setdf(format);
    const char* pattern = format == 2 ? "%4d%2d%2d" : "%2d%2d%4d";
    for (const std::string& t : all) {
      int a = -1, b = -1, c = -1;
      const int n = std::sscanf(t.c_str(), pattern, &a, &b, &c);
      int16_t d = -1, m = -1, y = -1;
      std::vector<char> text(t.begin(), t.end());
      text.push_back('\0');
      EXPECT_EQ(stod(text.data(), &d, &m, &y), n > 0 ? n : 0) << t;
      const int16_t first = format == 0 ? m : format == 1 ? d : y;
      const int16_t second = format == 0 ? d : m;
      const int16_t third = format == 2 ? d : y;
      EXPECT_EQ(first, n >= 1 ? a : -1) << t;
      EXPECT_EQ(second, n >= 2 ? b : -1) << t;
      EXPECT_EQ(third, n >= 3 ? c : -1) << t;
    }
  }
}

// A number beyond its places (a year beyond four digits, such as 32767) is not cut into
// another date: the text is left empty, 0 returned, and nothing written past the buffer.
TEST_F(DateFormat, DatesBeyondTheirPlacesAreRefusedNotCut) {
  struct Case {
    int16_t format, day, month, year;
  };
  for (const Case& c : {Case{2, 21, 3, 32767}, Case{1, 21, 3, 32767}, Case{0, 21, 3, 10000},
                        Case{1, 100, 3, 1995}, Case{2, -32768, 100, 12345}, Case{1, 1, 1, -1000}}) {
    setdf(c.format);
    char buf[12];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(dtos(buf, c.day, c.month, c.year), 0) << c.year;
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[9], 'x');
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(dtofs(buf, c.day, c.month, c.year), 0) << c.year;
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(buf[11], 'x');
  }
  // The widest dates that fit are written whole.
  setdf(2);
  char buf[12];
  EXPECT_EQ(dtos(buf, 31, 12, 9999), 8);
  EXPECT_STREQ(buf, "99991231");
  EXPECT_EQ(dtofs(buf, 1, 1, -999), 10);
  EXPECT_STREQ(buf, "-999/01/01");
}

// Null pointers are refused as the table calls refuse them: -1 (or nothing for the calls
// without a result) and errno EINVAL, with the other arguments untouched.
TEST_F(DateFormat, NullPointersAreRefused) {
  setdf(1);
  char date[] = "21031995";
  char sep[] = "21/03/1995";
  int16_t d = -1, m = -1, y = -1;
  errno = 0;
  EXPECT_EQ(stod(nullptr, &d, &m, &y), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(stod(date, nullptr, &m, &y), -1);
  EXPECT_EQ(stod(date, &d, &m, nullptr), -1);
  EXPECT_EQ(fstod(nullptr, &d, &m, &y), -1);
  EXPECT_EQ(fstod(sep, &d, nullptr, &y), -1);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(m, -1);
  EXPECT_EQ(y, -1);
  EXPECT_EQ(dtos(nullptr, 1, 1, 2000), -1);
  EXPECT_EQ(dtofs(nullptr, 1, 1, 2000), -1);
  errno = 0;
  EXPECT_EQ(strblank(nullptr), -1);
  EXPECT_EQ(errno, EINVAL);
  strsetsz(nullptr, 4);
  packaccent(nullptr);
  char out[16] = "keep";
  char in[] = "123456";
  using Pack = void (*)(char*, char*);
  for (Pack f : {pack_date, unpack_date, pack_time, unpack_time, pack_phone, unpack_phone}) {
    errno = 0;
    f(nullptr, out);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_STREQ(out, "keep");
    f(in, nullptr);
  }
}

TEST(FieldPacking, StrsetszPadsOrCuts) {
  struct {
    const char* in;
    int16_t width;
    const char* out;
  } cases[] = {{"AB", 5, "AB   "}, {"ABCDEFG", 4, "ABCD"}, {"", 3, "   "}, {"X", 0, ""}};
  for (const auto& c : cases) {
    char buf[16];
    std::memset(buf, 0, sizeof buf);
    std::strcpy(buf, c.in);
    strsetsz(buf, c.width);
    EXPECT_STREQ(buf, c.out) << c.in << " " << c.width;
  }
  // Characters after an early terminator become blanks too.
  char buf[8] = {'A', 0, 'C', 'D', 0, 0, 0, 0};
  strsetsz(buf, 4);
  EXPECT_STREQ(buf, "A   ");
}

TEST(FieldPacking, Strblank) {
  char empty[] = "", two[] = "  ", mixed[] = " X";
  EXPECT_EQ(strblank(empty), 1);
  EXPECT_EQ(strblank(two), 1);
  EXPECT_EQ(strblank(mixed), 0);
}

TEST(FieldPacking, PackAndUnpackByPosition) {
  using Fn = void (*)(char*, char*);
  struct {
    Fn fn;
    const char* in;
    const char* out;
  } cases[] = {
      {pack_date, "21/03/1995", "21031995"},   {unpack_date, "21031995", "21/03/1995"},
      {pack_time, "12:34:56", "123456"},       {unpack_time, "123456", "12:34:56"},
      {pack_phone, "(011)555-0123", "0115550123"},
      {unpack_phone, "0115550123", "(011)555-0123"},
      {pack_date, "", ""},                     {unpack_phone, "", ""},
      // separators are not checked, only positions
      {pack_date, "21x03y1995", "21031995"},
      // a short source ends the result where its text ends
      {pack_date, "21/0", "210"},              {unpack_time, "123", "12:3"},
  };
  for (const auto& c : cases) {
    char src[32];
    std::strcpy(src, c.in);
    char dst[32];
    std::memset(dst, 'x', sizeof dst);
    c.fn(src, dst);
    EXPECT_STREQ(dst, c.out) << c.in;
  }
}

TEST(FieldPacking, PackaccentFoldsTheTable) {
  // Every code of 0xC0..0xFF with what it must become (unchanged when not folded).
  const std::string from =
      "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
      "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF"
      "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
      "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF";
  const std::string to =
      "AAAAA\xC5\xC6" "C\xC8" "EEE\xCC" "I\xCE" "I"
      "\xD0\xD1\xD2" "OOOO\xD7\xD8\xD9" "U\xDB" "U\xDD\xDE\xDF"
      "aaaaa\xE5\xE6" "c\xE8" "eee\xEC" "i\xEE" "i"
      "\xF0\xF1\xF2" "oooo\xF7\xF8\xF9" "u\xFB" "u\xFD\xFE\xFF";
  std::string s = from;
  packaccent(s.data());
  EXPECT_EQ(s, to);

  char sao[] = "S\xE3o Jo\xE3o";
  packaccent(sao);
  EXPECT_STREQ(sao, "Sao Joao");
  char nandu[] = "\xD1" "and\xFA";
  packaccent(nandu);
  EXPECT_STREQ(nandu, "\xD1" "andu");
  char ascii[] = "Plain ASCII 123 ~";
  packaccent(ascii);
  EXPECT_STREQ(ascii, "Plain ASCII 123 ~");
}

}  // namespace
