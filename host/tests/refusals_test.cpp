// SPDX-License-Identifier: MIT
// Refusals through the built program: over-long values, values with control bytes or bytes
// that are not UTF-8, an empty year and mistyped commands each give one line of bounded length
// naming the field, exit status 2 and no file changed; and the JSON of a return without its
// chart carries the universal time and the Julian day.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_program.h"

namespace fs = std::filesystem;
using hosttest::ReadFile;
using hosttest::Result;
using hosttest::Sandbox;
using hosttest::WriteFile;

namespace {

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().string()] = ReadFile(e.path().string());
  return files;
}

std::vector<std::string> Birth(const std::string& zone, const std::string& lon,
                               const std::string& lat) {
  return {"--date", "1995-03-21", "--time", "14:30", "--zone", zone, "--lon", lon, "--lat", lat};
}

std::vector<std::string> Cat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Case {
  std::vector<std::string> args;
  std::string message;  // the whole line, or the part of it that must stand there
};

class Refusals : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(box.Run(Cat({"table", "add", "ANA", "--name", "Ana"}, Birth("-3", "-46.633", "-23.55")))
                  .status,
              0);
  }

  // Each case: exit 2, nothing on standard output, one printable line holding `message`, and
  // every file of the sandbox as it was.
  void ExpectRefused(const std::vector<Case>& cases) {
    const auto before = Snapshot(box.dir());
    for (const Case& c : cases) {
      std::string shown;
      for (const std::string& a : c.args) shown += (a.size() > 40 ? a.substr(0, 40) + "..." : a) + " ";
      Result r = box.Run(c.args);
      EXPECT_EQ(r.status, 2) << shown << "\n" << r.err;
      EXPECT_EQ(r.out, "") << shown;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
      ASSERT_FALSE(r.err.empty()) << shown;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << shown << "\n" << r.err;
      EXPECT_LT(r.err.size(), 400u) << shown;
      for (unsigned char ch : r.err.substr(0, r.err.size() - 1))
        ASSERT_TRUE(ch >= 0x20 && ch != 0x7F) << "a control byte in: " << shown << "\n" << r.err;
      EXPECT_EQ(Snapshot(box.dir()), before) << "files changed by " << shown;
    }
  }

  Sandbox box;
};

TEST_F(Refusals, OverLongValues) {
  const std::string digits(40000, '4');
  const std::string cut = std::string(120, '4') + "...";
  WriteFile(box.Path("long_name.csv"), "key,name,date,time,zone,longitude,latitude\nNEW," +
                                           std::string(50000, 'n') + ",1990-01-01,12:00,0,0,0\n");
  WriteFile(box.Path("long_lon.csv"), "key,name,date,time,zone,longitude,latitude\nNEW,New,"
                                      "1990-01-01,12:00,0," + std::string(50000, '1') + ",0\n");
  ExpectRefused({
      {Cat({"chart"}, Birth("0", digits, "0")),
       "orbexa: error: --lon: '" + cut + "' is longer than 64 characters (40000)\n"},
      {Cat({"chart"}, Birth("0", "0", digits)), "--lat: '" + cut + "' is longer than 64 characters"},
      {Cat({"chart"}, Birth(digits, "0", "0")), "--zone: '" + cut + "' is longer than 64 characters"},
      {Cat({"chart"}, Birth("0", "-46." + std::string(61, '5'), "0")), "--lon: '-46.5555"},
      {Cat({"table", "add", "NEW"}, Birth("0", digits, "0")), "--lon: '" + cut + "'"},
      {{"return", "solar", "ANA", "--year", digits}, "--year: '" + cut + "'"},
      {{"return", "lunar", "ANA", "--after", digits}, "--after: '" + cut + "'"},
      {{"meld", "ANA", "ANA", "--zone", "0", "--lon", "0", "--lat", digits}, "--lat: '" + cut + "'"},
      {{"place", "--lat", digits, "--lon", "0"}, "--lat: '" + cut + "'"},
      {{"table", "import", "long_name.csv"}, "name: '" + std::string(120, 'n') + "...' is longer than 40"},
      {{"table", "import", "long_lon.csv"}, "longitude: '" + std::string(120, '1') + "...' is longer than 64"},
  });
}

TEST_F(Refusals, ValuesAreEchoedEscaped) {
  ExpectRefused({
      {Cat({"table", "add", "TWO\nLINES"}, Birth("0", "0", "0")),
       "orbexa: error: key: 'TWO\\nLINES' holds a control character\n"},
      {Cat({"table", "add", "NEW", "--name", "Ana\x1b[2J"}, Birth("0", "0", "0")),
       "name: 'Ana\\x1b[2J' holds a control character"},
      {Cat({"chart"}, Birth("0", "46\x1b]0;x\x07W", "0")), "--lon: '46\\x1b]0;x\\x07W' is not a longitude"},
      {Cat({"chart"}, Birth("3\r\n", "0", "0")), "--zone: '3\\r\\n' is not a time zone"},
      {{"chart", "NO\x9B" "BODY"}, "key: 'NO\\x9bBODY' is not UTF-8"},
      {{"chart", "--frob\nnicate"}, "--frob\\nnicate"},
      // Not UTF-8 is said so, not taken for a character the code page lacks.
      {Cat({"table", "add", "JOSE", "--name", "Jos\xE9"}, Birth("0", "0", "0")),
       "orbexa: error: name: 'Jos\\xe9' is not UTF-8\n"},
      {Cat({"table", "add", "JOSE", "--place", "\xE0\x83\xA9vora"}, Birth("0", "0", "0")),
       "place: '\\xe0\\x83\\xa9vora' is not UTF-8"},  // an overlong é
      {Cat({"table", "add", "ZOE", "--name", "Zo\xC3\xAB \xE2\x98\x83"}, Birth("0", "0", "0")),
       "name: 'Zoë ☃' holds '☃', which code page 1252 cannot hold"},
      // An empty year is shown as it was given.
      {{"return", "solar", "ANA", "--year", ""}, "orbexa: error: --year: '' is not a year from 1 to 9999\n"},
      {{"return", "solar", "ANA", "--year", "20x"}, "--year: '20x' is not a year from 1 to 9999"},
  });
}

TEST_F(Refusals, MistypedCommandsAreNamedWithTheClosest) {
  ExpectRefused({
      {{"chrt", "ANA"}, "orbexa: error: 'chrt' is not a command; did you mean 'chart'?\n"},
      {{"--table", "x.dbf", "tabel", "list"}, "'tabel' is not a command; did you mean 'table'?"},
      {{"rel", "ANA", "ANA"}, "'rel' is not a command; did you mean 'relationship'?"},
      {{"table", "lst"}, "orbexa: error: table: 'lst' is not a command; did you mean 'list'?\n"},
      {{"table", "--table", "x.dbf", "imprt", "a.csv"}, "table: 'imprt' is not a command; did you mean 'import'?"},
      {{"return", "solr", "ANA", "--year", "2020"}, "return: 'solr' is not a command; did you mean 'solar'?"},
      {{"return", "lunr", "ANA"}, "return: 'lunr' is not a command; did you mean 'lunar'?"},
      {{"horoscope"}, "'horoscope' is not a command (chart, table, return, relationship, meld, place, transits, "
                      "progress, synastry, directions, midpoints, profections, serve)"},
      {{"table", "x\ny"}, "table: 'x\\ny' is not a command ("},
      // A word where the command takes its own argument is not a command name.
      {{"chart", "ANA", "chrt"}, "The following argument was not expected: chrt"},
      // Listings without the bodies' places on the sky do not take the flags that add them.
      {{"transits", "ANA", "--date", "2025-06-01", "--local-space"},
       "The following argument was not expected: --local-space"},
      {{"directions", "ANA", "--date", "2025-06-01", "--prime-vertical"},
       "The following argument was not expected: --prime-vertical"},
  });
}

TEST_F(Refusals, ReturnJsonWithoutTheChartHasTheUniversalTime) {
  Result solo = box.Run({"return", "solar", "ANA", "--year", "2020", "--json"});
  Result cast = box.Run({"return", "solar", "ANA", "--year", "2020", "--json", "--chart"});
  ASSERT_EQ(solo.status, 0) << solo.err;
  ASSERT_EQ(cast.status, 0) << cast.err;
  nlohmann::json a = nlohmann::json::parse(solo.out), b = nlohmann::json::parse(cast.out);
  EXPECT_EQ(a["moment"], b["moment"]);
  EXPECT_EQ(a["moment"]["zone"], "03w00");
  // 16:05:04 at UTC-03:00 is 19:05:04 universal time, the chart's own (the Sun with its
  // perturbations, the host's default).
  EXPECT_EQ(a["universal_time"]["date"], "2020-03-20");
  EXPECT_EQ(a["universal_time"]["time"], "19:05:04");
  EXPECT_NEAR(a["julian_day"].get<double>(), b["record"]["julian_day"].get<double>(), 1e-9);
  Result lunar = box.Run({"return", "lunar", "ANA", "--after", "2020-01-01", "--zone", "+9", "--json"});
  ASSERT_EQ(lunar.status, 0) << lunar.err;
  nlohmann::json l = nlohmann::json::parse(lunar.out);
  // On a clock nine hours ahead a return early in the day falls on the day before in UT.
  const std::string local = l["moment"]["time"], ut = l["universal_time"]["time"];
  int local_h = std::stoi(local.substr(0, 2)), ut_h = std::stoi(ut.substr(0, 2));
  EXPECT_EQ((local_h - 9 + 24) % 24, ut_h) << local << " " << ut;
  EXPECT_EQ(local.substr(2), ut.substr(2));
  EXPECT_EQ(l["universal_time"]["date"] != l["moment"]["date"], local_h < 9);
}

}  // namespace
