// SPDX-License-Identifier: MIT
// A record edited outside the program (another dBase tool, a hand edit) may hold the letters of
// its zone, longitude and latitude in upper case: every chart cast from it, alone or in a group
// that the library reads from the table itself, is the chart of its lower-case twin.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_program.h"

using hosttest::ReadFile;
using hosttest::Result;
using hosttest::Sandbox;
using hosttest::WriteFile;

namespace {

// Three people whose zones, longitudes and latitudes each carry an east or south letter
// (the letters the library alone would read as west and north in upper case).
const char kPeople[] =
    "key,name,place,country,date,time,zone,longitude,latitude,source,notes\n"
    "PARIS,Paris Child,Paris,FR,1950-06-01,17:20:00,01e00,003e23,48n51,,\n"
    "SYD,Sydney Child,Sydney,AU,1971-12-03,06:05:00,10e00,151e12,33s52,,\n"
    "RIO,Rio Child,Rio de Janeiro,BR,1984-02-29,23:59:00,03w00,043w12,22s54,,\n";

// The table file with every letter of the birth texts in upper case, as another program may
// write them: only the zone, longitude and latitude texts hold these patterns.
void UpperCaseTheLetters(const std::string& path) {
  std::string bytes = ReadFile(path);
  for (const char* text : {"01e00", "003e23", "48n51", "10e00", "151e12", "33s52", "03w00",
                           "043w12", "22s54"}) {
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t at = bytes.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    bytes.replace(at, upper.size(), upper);
  }
  WriteFile(path, bytes);
}

// The chart's JSON without what names the record's texts (which differ by their letters).
nlohmann::json Positions(const Result& r) {
  nlohmann::json j = nlohmann::json::parse(r.out);
  j.erase("person");
  j.erase("birth");
  return j;
}

TEST(RecordTexts, UpperCaseLettersCastTheChartOfTheLowerCaseTwin) {
  Sandbox lower, upper;
  for (Sandbox* box : {&lower, &upper}) {
    WriteFile(box->Path("in.csv"), kPeople);
    ASSERT_EQ(box->Run({"table", "import", "in.csv"}).status, 0);
  }
  UpperCaseTheLetters(upper.DefaultTable());
  // The record is shown as the host reads it, in both tables alike.
  EXPECT_EQ(upper.Run({"table", "show", "PARIS"}).out, lower.Run({"table", "show", "PARIS"}).out);
  const std::vector<std::vector<std::string>> commands = {
      {"chart", "PARIS", "--json"},
      {"chart", "SYD", "--json", "--sidereal", "--houses", "koch"},
      {"return", "solar", "RIO", "--year", "2030", "--json"},
      {"return", "lunar", "SYD", "--after", "2030-01-01", "--json"},
      {"progress", "PARIS", "--date", "2030-06-01", "--json"},
      {"transits", "SYD", "--date", "2030-06-01", "--time", "12:00", "--zone", "0", "--json"},
      {"synastry", "PARIS", "SYD", "--json"},
      {"relationship", "PARIS", "SYD", "--json"},
      // Three people: the library reads them from the table by itself.
      {"relationship", "PARIS", "SYD", "RIO", "--json"},
      {"meld", "PARIS", "SYD", "RIO", "--zone", "0", "--lon", "0", "--lat", "51.5", "--json"},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
    Result a = lower.Run(args), b = upper.Run(args);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(Positions(b), Positions(a));
  }
  // The text listing names the universal time of the birth: 16:20 for Paris at UTC+1.
  Result text = upper.Run({"chart", "PARIS"});
  EXPECT_NE(text.out.find("Universal time 16:20:00 on 1950-06-01"), std::string::npos) << text.out;
}

}  // namespace
