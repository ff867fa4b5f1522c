// SPDX-License-Identifier: MIT
// Bad input gives one line naming the field and the value, exit status 2, and leaves every
// file as it was; failures of the machine give exit status 1.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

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

struct Case {
  std::vector<std::string> args;
  std::string message;  // what the one line must hold
  int status;
};

std::vector<std::string> Birth(const std::string& date, const std::string& time,
                               const std::string& zone, const std::string& lon,
                               const std::string& lat) {
  return {"--date", date, "--time", time, "--zone", zone, "--lon", lon, "--lat", lat};
}

std::vector<std::string> Cat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BadInput, OneLineExitTwoNothingChanged) {
  Sandbox box;
  ASSERT_EQ(box.Run(Cat({"table", "add", "ANA", "--name", "Ana"},
                        Birth("1995-03-21", "14:30", "-3", "-46.633", "-23.55")))
                .status,
            0);
  WriteFile(box.Path("foreign.dbf"), std::string("\x03\x7c\x01\x01", 4) + std::string(200, '\0'));
  WriteFile(box.Path("text.dbf"), "key,name\nANA,Ana\n");
  WriteFile(box.Path("badrow.csv"),
            "key,name,date,time,zone,longitude,latitude\n"
            "NEW1,One,1990-01-01,12:00,0,0,0\n"
            "NEW2,Two,1990-02-30,12:00,0,0,0\n");
  WriteFile(box.Path("dupe.csv"),
            "key,name,date,time,zone,longitude,latitude\nANA,Again,1990-01-01,12:00,0,0,0\n");
  const std::vector<std::string> ok = Birth("1995-03-21", "14:30", "-3", "-46.633", "-23.55");
  const Case cases[] = {
      // Impossible dates and times.
      {Cat({"chart"}, Birth("1995-02-29", "14:30", "-3", "0", "0")), "--date: '1995-02-29'", 2},
      {Cat({"chart"}, Birth("1900-02-29", "14:30", "-3", "0", "0")), "--date: '1900-02-29'", 2},
      {Cat({"chart"}, Birth("1582-10-10", "14:30", "-3", "0", "0")), "--date: '1582-10-10'", 2},
      {Cat({"chart"}, Birth("1995-13-01", "14:30", "-3", "0", "0")), "--date: '1995-13-01'", 2},
      {Cat({"chart"}, Birth("21/03/1995", "14:30", "-3", "0", "0")), "--date: '21/03/1995'", 2},
      {Cat({"chart"}, Birth("1995-03-21", "24:00", "-3", "0", "0")), "--time: '24:00'", 2},
      {Cat({"chart"}, Birth("1995-03-21", "12:60", "-3", "0", "0")), "--time: '12:60'", 2},
      // Zones beyond 14 hours, longitudes beyond 180, latitudes beyond 90.
      {Cat({"chart"}, Birth("1995-03-21", "14:30", "-14:30", "0", "0")), "--zone: '-14:30'", 2},
      {Cat({"chart"}, Birth("1995-03-21", "14:30", "15e00", "0", "0")), "--zone: '15e00'", 2},
      {Cat({"chart"}, Birth("1995-03-21", "14:30", "3x00", "0", "0")), "--zone: '3x00'", 2},
      {Cat({"chart"}, Birth("1995-03-21", "14:30", "0", "180.5", "0")), "--lon: '180.5'", 2},
      {Cat({"chart"}, Birth("1995-03-21", "14:30", "0", "181w00", "0")), "--lon: '181w00'", 2},
      {Cat({"chart"}, Birth("1995-03-21", "14:30", "0", "046w60", "0")), "--lon: '046w60'", 2},
      {Cat({"chart"}, Birth("1995-03-21", "14:30", "0", "0", "-90.01")), "--lat: '-90.01'", 2},
      {Cat({"chart"}, Birth("1995-03-21", "14:30", "0", "0", "91n00")), "--lat: '91n00'", 2},
      // Keys over 16 characters, unknown house systems, characters the code page lacks.
      {Cat({"table", "add", "ABCDEFGHIJKLMNOPQ"}, ok), "key: 'ABCDEFGHIJKLMNOPQ'", 2},
      {Cat({"table", "add", "TWO WORDS"}, ok), "key: 'TWO WORDS'", 2},
      {Cat({"chart", "--houses", "vedic"}, ok), "--houses: 'vedic'", 2},
      {{"chart", "ANA", "--houses", "plac"}, "--houses: 'plac'", 2},
      {Cat({"table", "add", "ZOE", "--name", "Zoë ☃"}, ok), "name: 'Zoë ☃' holds '☃'", 2},
      {Cat({"table", "add", "ZOE", "--name", std::string(41, 'n')}, ok), "longer than 40", 2},
      {Cat({"table", "add", "ANA"}, ok), "key: 'ANA' is already in the table", 2},
      // Missing or foreign table files, unknown keys.
      {{"--table", "nowhere.dbf", "chart", "ANA"}, "table: '" + box.Path("nowhere.dbf") + "' does not exist", 2},
      {{"--table", "foreign.dbf", "chart", "ANA"}, "table: '" + box.Path("foreign.dbf") + "' is not a chart table", 2},
      {{"--table", "text.dbf", "table", "list"}, "table: '" + box.Path("text.dbf") + "' is not a chart table", 2},
      {{"chart", "NOBODY"}, "key: 'NOBODY' is not in the table", 2},
      {{"return", "solar", "NOBODY", "--year", "2020"}, "key: 'NOBODY'", 2},
      {{"relationship", "ANA", "NOBODY"}, "key: 'NOBODY'", 2},
      {{"meld", "ANA", "NOBODY", "--zone", "0", "--lon", "0", "--lat", "0"}, "key: 'NOBODY'", 2},
      {{"meld", "ANA", "ANA", "--zone", "0", "--lon", "0"}, "--lat: missing", 2},
      {{"table", "delete", "NOBODY"}, "key: 'NOBODY'", 2},
      {{"return", "lunar", "ANA", "--after", "2020-02-30"}, "--after: '2020-02-30'", 2},
      {{"return", "solar", "ANA", "--year", "2020", "--zone", "+15"}, "--zone: '+15'", 2},
      {{"table", "import", "badrow.csv"}, "row 3: date: '1990-02-30'", 2},
      {{"table", "import", "dupe.csv"}, "row 2: key: 'ANA' is already in the table", 2},
      {{"table", "import", "missing.csv"}, "import: '" + box.Path("missing.csv") + "'", 2},
      {{"--table", box.Path("data/orbexa/charts.dbf"), "table", "create"}, "already exists", 2},
      {{"chart"}, "give a KEY", 2},
      {{"chart", "--frobnicate"}, "--frobnicate", 2},
      // Failures of the machine: files that cannot be written.
      {Cat({"chart", "--svg", "/proc/wheel.svg"}, ok), "--svg: '/proc/wheel.svg' cannot be written", 1},
      {{"table", "export", "/proc/people.csv"}, "export: '/proc/people.csv' cannot be written", 1},
  };
  // A table last closed on another day: reading it must not stamp today's date into it.
  for (const char* file : {"data/orbexa/charts.dbf", "data/orbexa/charts.lix"}) {
    std::string bytes = ReadFile(box.Path(file));
    bytes.replace(1, 3, std::string("\x5A\x01\x02", 3));  // 1990-01-02
    WriteFile(box.Path(file), bytes);
  }
  const auto before = Snapshot(box.dir());
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    Result r = box.Run(c.args);
    EXPECT_EQ(r.status, c.status) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
    ASSERT_FALSE(r.err.empty()) << shown;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << shown << "\n" << r.err;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(Snapshot(box.dir()), before) << "files changed by " << shown;
  }
}

// A picture the drawing module cannot write is reported by the program as the machine's
// failure, first line of standard error (the drawing libraries' leak report of the sanitizer
// build may follow it), and the listing is not printed.
TEST(BadInput, PictureThatCannotBeWrittenIsAFailureOfTheMachine) {
  Sandbox box;
  const std::vector<std::string> ok = Birth("1995-03-21", "14:30", "-3", "-46.633", "-23.55");
  for (const char* flag : {"--png", "--pdf"}) {
    const std::string path = std::string("/proc/wheel.") + (flag + 2);
    Result r = box.Run(Cat({"chart", flag, path}, ok));
    EXPECT_EQ(r.status, 1) << flag << "\n" << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "orbexa: failed: " + std::string(flag) + ": '" + path + "' cannot be written");
    EXPECT_EQ(r.out, "") << flag;
  }
}

TEST(BadInput, ReadingAMissingDefaultTableCreatesNothing) {
  Sandbox box;
  Result r = box.Run({"chart", "ANA"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("key: 'ANA' is not in the table"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(box.DefaultTable()));
  for (const std::vector<std::string>& write : {std::vector<std::string>{"table", "delete", "ANA"},
                                                 {"table", "pack"}, {"table", "reindex"},
                                                 {"table", "edit", "ANA", "--name", "X"}}) {
    Result w = box.Run(write);
    EXPECT_EQ(w.status, 2) << write[1];
    EXPECT_NE(w.err.find("does not exist yet"), std::string::npos) << w.err;
  }
  Result list = box.Run({"table", "list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "");
  EXPECT_FALSE(fs::exists(box.DefaultTable()));
}

TEST(BadInput, EveryCommandHasHelp) {
  Sandbox box;
  const std::vector<std::vector<std::string>> commands = {
      {"--help"}, {"chart", "--help"}, {"table", "--help"}, {"table", "add", "--help"},
      {"table", "import", "--help"}, {"return", "solar", "--help"}, {"return", "lunar", "--help"},
      {"relationship", "--help"}, {"meld", "--help"}};
  for (const auto& c : commands) {
    Result r = box.Run(c);
    EXPECT_EQ(r.status, 0) << c[0];
    EXPECT_NE(r.out.find("Usage"), std::string::npos) << c[0];
  }
}

}  // namespace
