// SPDX-License-Identifier: MIT
// The birth-data parsers against the pattern matcher they replaced: the same texts accepted with
// the same values, the same texts refused with the same messages. The old patterns live here
// only, as the oracle; a generator of near-valid texts (every form, with blanks, signs, the
// degree sign, quotes and control bytes, then mutated) drives both.
#include "engine/model/birth_data.h"

#include <cmath>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/text/echo.h"
#include "engine/text/errors.h"

namespace {

// ---- The oracle: the pattern-matching parsers as they were (messages escape their value). ----
namespace oracle {

using host::InputError;

[[noreturn]] void Bad(const std::string& field, const std::string& text, const std::string& why) {
  throw InputError(fmt::format("{}: '{}' {}", field, host::Escaped(text), why));
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

int Lower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

struct AnglePatterns {
  std::regex table_form, dms_form, decimal_form;
};

AnglePatterns Patterns(char pos, char neg, int deg_digits) {
  const std::string letters = fmt::format("{}{}{}{}", pos, neg, char(pos - 32), char(neg - 32));
  return {std::regex(fmt::format("^(\\d{{1,{}}})([{}])(\\d{{2}})$", deg_digits, letters)),
          std::regex(fmt::format(
              "^(\\d{{1,{}}})(?:\xC2\xB0|d|:| )\\s*(\\d{{1,2}}(?:\\.\\d+)?)(?:(?:'|:| )\\s*"
              "(\\d{{1,2}}(?:\\.\\d+)?)(?:\"|'')?)?'?\\s*([{}])$",
              deg_digits, letters)),
          std::regex(fmt::format("^([+-])?(\\d{{1,{}}}(?:\\.\\d+)?)\\s*([{}])?$", deg_digits,
                                 letters))};
}

int ParseAngle(const std::string& field, const std::string& raw, char pos, int max_deg,
               const AnglePatterns& pat, const char* forms) {
  const std::string text = Trim(raw);
  std::smatch m;
  int sign = 0;
  double degrees = 0;
  if (std::regex_match(text, m, pat.table_form)) {
    int mins = std::stoi(m[3].str());
    if (mins >= 60) Bad(field, raw, "has minutes of 60 or more");
    sign = Lower(m[2].str()[0]) == pos ? 1 : -1;
    int d = std::stoi(m[1].str());
    if (d > max_deg || (d == max_deg && mins > 0))
      Bad(field, raw, fmt::format("lies beyond {} degrees", max_deg));
    return sign * (d * 60 + mins);
  }
  if (std::regex_match(text, m, pat.dms_form)) {
    double mins = std::stod(m[2].str());
    double secs = m[3].matched ? std::stod(m[3].str()) : 0.0;
    if (mins >= 60) Bad(field, raw, "has minutes of 60 or more");
    if (secs >= 60) Bad(field, raw, "has seconds of 60 or more");
    degrees = std::stoi(m[1].str()) + mins / 60.0 + secs / 3600.0;
    sign = Lower(m[4].str()[0]) == pos ? 1 : -1;
  } else if (std::regex_match(text, m, pat.decimal_form)) {
    degrees = std::stod(m[2].str());
    bool minus = m[1].matched && m[1].str() == "-";
    if (m[3].matched) {
      if (m[1].matched) Bad(field, raw, "has both a sign and a hemisphere letter");
      sign = Lower(m[3].str()[0]) == pos ? 1 : -1;
    } else {
      sign = minus ? -1 : 1;
    }
  } else {
    Bad(field, raw, fmt::format("is not a {}", forms));
  }
  if (degrees > max_deg) Bad(field, raw, fmt::format("lies beyond {} degrees", max_deg));
  int total = static_cast<int>(std::lround(degrees * 60.0));
  if (total > max_deg * 60) Bad(field, raw, fmt::format("lies beyond {} degrees", max_deg));
  return sign * total;
}

int ParseLongitude(const std::string& field, const std::string& text) {
  static const AnglePatterns pat = Patterns('e', 'w', 3);
  return ParseAngle(field, text, 'e', 180, pat,
                    "longitude (degrees east, negative west, such as -46.633, 46W38 or 046w38)");
}

int ParseLatitude(const std::string& field, const std::string& text) {
  static const AnglePatterns pat = Patterns('n', 's', 2);
  return ParseAngle(field, text, 'n', 90, pat,
                    "latitude (degrees north, negative south, such as -23.55 or 23s33)");
}

host::CivilDate ParseDate(const std::string& field, const std::string& raw) {
  const std::string text = Trim(raw);
  std::smatch m;
  static const std::regex forms(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$|^(\d{4})/(\d{1,2})/(\d{1,2})$|^(\d{4})(\d{2})(\d{2})$)");
  if (!std::regex_match(text, m, forms)) Bad(field, raw, "is not a date (YYYY-MM-DD)");
  int base = m[1].matched ? 1 : m[4].matched ? 4 : 7;
  host::CivilDate d{std::stoi(m[base + 2].str()), std::stoi(m[base + 1].str()),
                    std::stoi(m[base].str())};
  if (d.year < 1) Bad(field, raw, "is not a date from year 1 to 9999");
  if (!host::DateExists(d.day, d.month, d.year)) Bad(field, raw, "is not a date that exists");
  return d;
}

host::ClockTime ParseTime(const std::string& field, const std::string& raw) {
  const std::string text = Trim(raw);
  std::smatch m;
  static const std::regex forms(R"(^(\d{1,2}):(\d{2})(?::(\d{2}))?$|^(\d{2})(\d{2})(\d{2})?$)");
  if (!std::regex_match(text, m, forms)) Bad(field, raw, "is not a time (HH:MM or HH:MM:SS)");
  int base = m[1].matched ? 1 : 4;
  host::ClockTime t{std::stoi(m[base].str()), std::stoi(m[base + 1].str()),
                    m[base + 2].matched ? std::stoi(m[base + 2].str()) : 0};
  if (t.hours > 23 || t.minutes > 59 || t.seconds > 59)
    Bad(field, raw, "is not a time of day (00:00:00 to 23:59:59)");
  return t;
}

int ParseZone(const std::string& field, const std::string& raw) {
  std::string text = Trim(raw);
  std::string upper;
  for (char c : text) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (upper == "Z" || upper == "UTC" || upper == "GMT") return 0;
  if (upper.rfind("UTC", 0) == 0 || upper.rfind("GMT", 0) == 0) text = Trim(text.substr(3));
  std::smatch m;
  static const std::regex table_form(R"(^(\d{1,2})([eEwW])(\d{2})$)");
  static const std::regex clock_form(R"(^([+-])?(\d{1,2}):(\d{2})$)");
  static const std::regex decimal_form(R"(^([+-])?(\d{1,2}(?:\.\d+)?)$)");
  int minutes = 0;
  if (std::regex_match(text, m, table_form)) {
    int mm = std::stoi(m[3].str());
    if (mm >= 60) Bad(field, raw, "has minutes of 60 or more");
    minutes = std::stoi(m[1].str()) * 60 + mm;
    if (Lower(m[2].str()[0]) == 'w') minutes = -minutes;
  } else if (std::regex_match(text, m, clock_form)) {
    int mm = std::stoi(m[3].str());
    if (mm >= 60) Bad(field, raw, "has minutes of 60 or more");
    minutes = std::stoi(m[2].str()) * 60 + mm;
    if (m[1].matched && m[1].str() == "-") minutes = -minutes;
  } else if (std::regex_match(text, m, decimal_form)) {
    double hours = std::stod(m[2].str());
    if (hours > 14) Bad(field, raw, "lies beyond 14 hours");
    minutes = static_cast<int>(std::lround(hours * 60));
    if (m[1].matched && m[1].str() == "-") minutes = -minutes;
  } else {
    Bad(field, raw, "is not a time zone (hours from UTC, such as -3, +5:30 or 03w00)");
  }
  if (minutes > 14 * 60 || minutes < -14 * 60) Bad(field, raw, "lies beyond 14 hours");
  return minutes;
}

}  // namespace oracle

// ---- Outcomes compared as text: the value read, or the message of the refusal. ----

template <typename F>
std::string Outcome(F parse) {
  try {
    return "ok " + parse();
  } catch (const host::InputError& e) {
    return std::string("refused ") + e.what();
  }
}

std::string Show(int v) { return std::to_string(v); }
std::string Show(const host::CivilDate& d) { return fmt::format("{}-{}-{}", d.year, d.month, d.day); }
std::string Show(const host::ClockTime& t) { return fmt::format("{}:{}:{}", t.hours, t.minutes, t.seconds); }

struct Parser {
  const char* name;
  std::string (*now)(const std::string&);
  std::string (*before)(const std::string&);
};

#define PARSER(F)                                                                           \
  Parser {                                                                                  \
    #F, [](const std::string& t) { return Outcome([&] { return Show(host::F("f", t)); }); }, \
        [](const std::string& t) { return Outcome([&] { return Show(oracle::F("f", t)); }); } \
  }

const Parser kParsers[] = {PARSER(ParseLongitude), PARSER(ParseLatitude), PARSER(ParseZone),
                           PARSER(ParseDate), PARSER(ParseTime)};

// ---- The generator. ----

class Texts {
public:
  explicit Texts(uint32_t seed) : rng_(seed) {}

  // One text: a form built from parts, sometimes mutated.
  std::string Next() {
    std::string s = Form();
    int mutations = Pick(4) == 0 ? 1 + Pick(3) : 0;
    for (int i = 0; i < mutations && !s.empty(); ++i) {
      size_t at = Pick(s.size() + 1);
      switch (Pick(3)) {
        case 0: s.insert(at, Token()); break;
        case 1: if (at < s.size()) s.erase(at, 1); break;
        default: if (at < s.size()) s[at] = Token()[0]; break;
      }
    }
    return s;
  }

private:
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  std::string Of(std::initializer_list<const char*> choices) {
    return *(choices.begin() + Pick(choices.size()));
  }
  std::string Digits(size_t least, size_t most) {
    std::string s;
    size_t n = least + Pick(most - least + 1);
    // Mostly small values, so that the range checks are crossed from both sides.
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + (Pick(3) ? Pick(10) : Pick(2) * 9));
    return s;
  }
  std::string Number(size_t most_whole) {
    std::string s = Digits(1, most_whole);
    if (Pick(3) == 0) s += "." + Digits(Pick(4) ? 1 : 0, 6);
    return s;
  }
  std::string Blanks() { return Pick(3) ? "" : Of({" ", "  ", "\t", "\n", " \r", "\v", "\f"}); }
  // Mostly 1 to `top` (sometimes just beyond), written in 1 or 2 digits or `width` when given;
  // sometimes a run of another length.
  std::string Small(int top, int width = 0) {
    if (Pick(8) == 0) return Digits(1, 3);
    int v = static_cast<int>(Pick(static_cast<size_t>(top) + 2));
    return width ? fmt::format("{:0{}d}", v, width) : (Pick(2) ? fmt::format("{:02d}", v) : std::to_string(v));
  }
  std::string Year() {
    return Pick(4) ? Of({"1995", "1582", "0000", "2000", "1900", "2024", "0001", "9999"}) : Digits(3, 5);
  }
  std::string Sign() { return Of({"", "", "+", "-"}); }
  std::string Letter() { return Of({"e", "w", "E", "W", "n", "s", "N", "S", "x", "d"}); }
  std::string Token() {
    if (Pick(40) == 0) return std::string(1, '\0');
    return Of({"0", "5", "9", ".", "-", "+", ":", "'", "\"", " ", "\t", "\n", "\xC2\xB0", "\xC2",
               "\xB0", "d", "e", "w", "n", "S", "Z", "/", "\x1b", "\x7f"});
  }
  std::string Form() {
    switch (Pick(11)) {
      case 0: return Blanks() + Digits(1, 4) + Letter() + Digits(1, 3) + Blanks();  // 046w38
      case 1: {  // 46°38'10"W and its kin
        std::string s = Digits(1, 4) + Of({"\xC2\xB0", "d", ":", " ", "\xC2"}) + Blanks() + Number(3);
        if (Pick(2)) s += Of({"'", ":", " ", "\""}) + Blanks() + Number(3) + Of({"", "\"", "''", "'", "'''", "\"'"});
        return s + Of({"", "'", "''"}) + Blanks() + Letter() + Blanks();
      }
      case 2: return Blanks() + Sign() + Number(4) + Blanks() + Of({"", "", "e", "W", "s", "N"});
      case 3: return Of({"", "UTC", "gmt", "Utc ", "GMT\t"}) + Sign() + Number(3);  // zones
      case 4: return Of({"", "UTC"}) + Sign() + Digits(1, 3) + ":" + Digits(1, 3);
      case 5: return Of({"Z", "z", "UTC", "GMT", "utcz", " utc "});
      case 6: return Year() + Of({"-", "/"}) + Small(12) + Of({"-", "/", "-", "/", "."}) + Small(31);
      case 7: return Blanks() + Year() + Small(12, 2) + Small(31, 2) + Blanks();
      case 8: return Small(24) + ":" + Small(60, 2) + (Pick(2) ? ":" + Small(60, 2) : "");
      case 9: return Digits(3, 7);
      default: {
        std::string s;
        for (size_t n = Pick(8); n > 0; --n) s += Token();
        return s;
      }
    }
  }

  std::mt19937 rng_;
};

TEST(BirthData, SameOutcomesAsThePatternsTheyReplaced) {
  const std::vector<std::string> fixed = {
      "", " ", "-46.633", "46.633W", "46.633 w", "+46.633W", "46°38'W", "46d38W", "46:38:10W",
      "46 38 10.5 W", "46°38'10\"W", "46°38'10''W", "46°38'10'''W", "46°38'10''''W", "046w38",
      "12e30", "180w00", "180w01", "180e", "181w00", "046w60", "1e5", "180", "180.0001",
      "179.99999", "-0", "0", "23s33", "23S33", "90n00", "91n00", "-90.01", "89°59'59.99\"S",
      "46\n", "46 \n W", "46.", ".5", "46..5", "3", "-3", "+5:30", "-03:00", "5.5", "Z", "UTC",
      "gmt", "UTC+3", "UTC -3", "utc 03w00", "03w00", "05E30", "14", "14.01", "-14:30", "15e00",
      "3x00", "1995-03-21", "1995/3/1", "19950321", "1995-3/1", "0000-01-01", "1995-02-29",
      "1900-02-29", "2000-02-29", "1582-10-10", "1582-10-04", "1582-10-15", "14:30", "1430",
      "143000", "14305", "24:00", "12:60", "9:05", "09:05:59", "9:5", "\t14:30 ", "1:2:3",
  };
  for (const std::string& t : fixed)
    for (const Parser& p : kParsers) EXPECT_EQ(p.now(t), p.before(t)) << p.name << " of '" << t << "'";

  Texts texts(20260415);
  int differ = 0;
  int accepted[5] = {0};
  for (int i = 0; i < 40000 && differ < 20; ++i) {
    const std::string t = texts.Next();
    for (const Parser& p : kParsers) {
      std::string now = p.now(t), before = p.before(t);
      if (now.rfind("ok", 0) == 0) ++accepted[&p - kParsers];
      if (now != before) {
        ++differ;
        ADD_FAILURE() << p.name << " of '" << host::Escaped(t) << "':\n  now    " << now
                      << "\n  before " << before;
      }
    }
  }
  // The generator reaches the accepting paths of every parser, not only the refusals.
  for (int k = 0; k < 5; ++k) EXPECT_GT(accepted[k], 1000) << kParsers[k].name << " " << accepted[k];
}

TEST(BirthData, LongTextsAreRefusedBeforeTheyAreRead) {
  // 40,000 digits overflowed the stack of the pattern matcher; now they are refused by length.
  const std::string digits(40000, '4');
  const std::string fraction = "1." + std::string(100, '0');
  struct Case {
    std::string text;
    int (*parse)(const std::string&, const std::string&);
  };
  const Case cases[] = {{digits, host::ParseLongitude}, {digits, host::ParseLatitude},
                        {digits, host::ParseZone}, {fraction, host::ParseLongitude},
                        {digits, host::ParseYear}};
  for (const Case& c : cases) {
    try {
      c.parse("--lon", c.text);
      ADD_FAILURE() << "accepted " << c.text.size() << " characters";
    } catch (const host::InputError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(fmt::format("' is longer than 64 characters ({})", c.text.size())), std::string::npos) << m;
      EXPECT_LT(m.size(), 200u) << m;
    }
  }
  EXPECT_THROW(host::ParseDate("--date", digits), host::InputError);
  EXPECT_THROW(host::ParseTime("--time", digits), host::InputError);
  // 64 bytes is still read: a long fraction of a degree.
  EXPECT_EQ(host::ParseLongitude("--lon", "-46." + std::string(60, '5')), -2793);
}

TEST(BirthData, Years) {
  const std::pair<const char*, int> good[] = {{"2020", 2020}, {"1", 1}, {"9999", 9999},
                                              {" 0995 ", 995}, {"+2020", 2020}, {"0002020", 2020}};
  for (const auto& [text, year] : good) EXPECT_EQ(host::ParseYear("--year", text), year) << text;
  const char* bad[] = {"", " ", "0", "10000", "-5", "20x", "2020.5", "+", "++1"};
  for (const char* text : bad) {
    try {
      host::ParseYear("--year", text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const host::InputError& e) {
      EXPECT_EQ(std::string(e.what()),
                fmt::format("--year: '{}' is not a year from 1 to 9999", text));
    }
  }
}

}  // namespace
