// SPDX-License-Identifier: MIT
// Importing the files people have: CSV as spreadsheets write it (separators, encodings, byte
// order marks, line ends, dates and times of several forms), every bad row named in one run,
// rows whose key is there already, letters the table cannot hold; and the searches and
// listings over what was imported.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "run_program.h"

using hosttest::ReadFile;
using hosttest::Result;
using hosttest::Sandbox;
using hosttest::WriteFile;

namespace fs = std::filesystem;

namespace {

const std::string kHeader = "key,name,place,country,date,time,zone,longitude,latitude,source,notes\n";

std::string ExamplesCsv() { return ReadFile(std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"); }

// The bytes and modification times of every file under a folder.
std::map<std::string, std::pair<std::string, int64_t>> Files(const std::string& dir) {
  std::map<std::string, std::pair<std::string, int64_t>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    struct stat st {};
    ::stat(e.path().c_str(), &st);
    files[e.path().string()] = {ReadFile(e.path().string()),
                                static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  }
  return files;
}

std::vector<std::string> Cat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each file imports into an empty table and exports as the rows given; the export imports
// back into a second table unchanged.
TEST(TableImport, DialectsImportAndExportBack) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> flags;
    std::string exported;  // the rows after the header
  };
  const std::string jose = "JOSE,José  Ñúñez,São Paulo,BR,1995-03-21,14:30:00,03w00,046w38,23s33,,\n";
  const std::vector<Case> cases = {
      {"comma, UTF-8, LF",
       "key,name,place,country,date,time,zone,longitude,latitude\n"
       "jose,José  Ñúñez,São Paulo,BR,1995-03-21,14:30,-3,-46.633,-23.55\n",
       {}, jose},
      {"semicolon, byte order mark, CR LF, day first, decimal commas",
       "\xEF\xBB\xBFkey;name;place;country;date;time;zone;longitude;latitude\r\n"
       "JOSE;José  Ñúñez;São Paulo;BR;21/03/1995;14:30;-3;-46,633;-23,55\r\n",
       {}, jose},
      {"tab, Windows-1252, DD.MM.YYYY",
       "key\tname\tplace\tcountry\tdate\ttime\tzone\tlongitude\tlatitude\n"
       "JOSE\tJos\xE9  \xD1\xFA\xF1" "ez\tS\xE3o Paulo\tBR\t21.03.1995\t14:30:00\t03w00\t046w38\t23s33\n",
       {"--encoding", "cp1252"}, jose},
      {"Latin-1, CR LF, month first (known from 03/21)",
       "key,name,place,country,date,time,zone,longitude,latitude\r\n"
       "JOSE,Jos\xE9  \xD1\xFA\xF1" "ez,S\xE3o Paulo,BR,03/21/1995,2:30 PM,-3,-46.633,-23.55\r\n",
       {"--encoding", "latin1"}, jose},
      {"an ambiguous date with --date-order, times with AM and PM",
       "key,name,date,time,zone,longitude,latitude\n"
       "A1,Ann,03/04/1990,12:05 AM,0,0,0\n"
       "A2,Bob,3/4/1990,12:05 pm,0,0,0\n"
       "A3,Cy,1/2/1990,11:59:30 P.M.,0,0,0\n",
       {"--date-order", "mdy"},
       "A1,Ann,,,1990-03-04,00:05:00,00w00,000w00,00n00,,\n"
       "A2,Bob,,,1990-03-04,12:05:00,00w00,000w00,00n00,,\n"
       "A3,Cy,,,1990-01-02,23:59:30,00w00,000w00,00n00,,\n"},
      {"blanks around fields, quoted fields with blanks, separators and quotes inside",
       "  key , name ,date, time,zone,longitude,latitude , notes\n"
       "  B1 ,  \"  Bea, \"\"the\"\" Quick\" , 1990-01-02 ,  12:00 , 0 , 0 , 0 , a note \n",
       {}, "B1,\"  Bea, \"\"the\"\" Quick\",,,1990-01-02,12:00:00,00w00,000w00,00n00,,a note\n"},
      {"a quoted line break in the notes (CR LF in a CR LF file), UTF-8",
       "key,name,date,time,zone,longitude,latitude,notes\r\n"
       "C1,Cé,1990-01-02,12:00,0,0,0,\"line one\r\nline two\"\r\n"
       "C2,Dé,1990-01-03,12:00,0,0,0,plain\r\n",
       {},
       "C1,Cé,,,1990-01-02,12:00:00,00w00,000w00,00n00,,\"line one\nline two\"\n"
       "C2,Dé,,,1990-01-03,12:00:00,00w00,000w00,00n00,,plain\n"},
      {"a quoted line break, Windows-1252, semicolons",
       "key;name;date;time;zone;longitude;latitude;notes\r\n"
       "C1;C\xE9;1990-01-02;12:00;0;0;0;\"ligne un\r\nligne deux \xE0 la fin\"\r\n",
       {"--encoding", "cp1252"},
       "C1,Cé,,,1990-01-02,12:00:00,00w00,000w00,00n00,,\"ligne un\nligne deux à la fin\"\n"},
      {"empty columns without a name at the end, a blank line, no line end at the end",
       "key,name,date,time,zone,longitude,latitude,,\n\nD1,Di,1990-01-02,12:00,0,0,0,,",
       {}, "D1,Di,,,1990-01-02,12:00:00,00w00,000w00,00n00,,\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    WriteFile(box.Path("in.csv"), c.file);
    Result imp = box.Run(Cat({"table", "import", "in.csv"}, c.flags));
    ASSERT_EQ(imp.status, 0) << c.what << ": " << imp.err;
    Result exp = box.Run({"table", "export", "-"});
    ASSERT_EQ(exp.status, 0) << c.what << ": " << exp.err;
    EXPECT_EQ(exp.out, kHeader + c.exported) << c.what;
    WriteFile(box.Path("back.csv"), exp.out);
    ASSERT_EQ(box.Run({"--table", "second.dbf", "table", "create"}).status, 0);
    Result again = box.Run({"--table", "second.dbf", "table", "import", "back.csv"});
    ASSERT_EQ(again.status, 0) << c.what << ": " << again.err;
    EXPECT_EQ(box.Run({"--table", "second.dbf", "table", "export", "-"}).out, exp.out) << c.what;
  }
}

// Files refused as a whole or for one row: exit 2, the message names the row, and no file of
// the table changes (the table holds the examples beforehand).
TEST(TableImport, RefusalsNameTheRowAndChangeNothing) {
  struct Case {
    std::string file;
    std::vector<std::string> flags;
    std::string message;
  };
  const std::string h = "key,name,date,time,zone,longitude,latitude,notes\n";
  const std::string good = "G1,Good,1990-01-02,12:00,0,0,0,\n";
  const std::vector<Case> cases = {
      {h + good + "W1,Jos\xE9,1990-01-02,12:00,0,0,0,\n", {},
       "row 3: the file is not UTF-8; it looks like Windows-1252, use --encoding cp1252"},
      {h + good + "W1,\x81,1990-01-02,12:00,0,0,0,\n", {"--encoding", "cp1252"},
       "row 3: the byte 0x81 is no character of Windows-1252"},
      {std::string("\xFF\xFEk\0e\0y\0", 8), {}, "row 1: the file is UTF-16"},
      {h + good + "A1,Ann,03/04/1990,12:00,0,0,0,\n", {},
       "row 3: date: '03/04/1990' may be day/month or month/day"},
      {h + "A1,Ann,13/04/1990,12:00,0,0,0,\nA2,Bob,04/13/1990,12:00,0,0,0,\n", {},
       "row 2: date: '13/04/1990' is day first, but row 3: '04/13/1990' is month first"},
      {h + good + "A1,Ann,13/04/1990,12:00,0,0,0,\n", {"--date-order", "mdy"},
       "row 3: date: '13/04/1990' is not a date that exists (read as MM/DD/YYYY)"},
      {h + good + "L1,Łukasz,1990-01-02,12:00,0,0,0,\n", {},
       "row 3: name: 'Łukasz' holds 'Ł', which code page 1252 cannot hold"},
      {h + good + "Q1,\"Open,1990-01-02,12:00,0,0,0,\n", {}, "row 3: a quoted field is not closed"},
      {h + good + ",Nokey,1990-01-02,12:00,0,0,0,\n", {}, "row 3: key: the key is empty"},
      {h + good + "G1,Again,1990-01-02,12:00,0,0,0,\n", {},
       "row 3: key: 'G1' is given twice (first in row 2)"},
      {h + good + "ANA,Ana,1990-01-02,12:00,0,0,0,\n", {},
       "row 3: key: 'ANA' is already in the table"},
      {h + good + "F1,Few,1990-01-02,12:00\n", {}, "row 3: has 4 fields, the header 8"},
      {h + good + "F1,Many,1990-01-02,12:00,0,0,0,,extra\n", {},
       "row 3: field 9 holds 'extra' under no column name"},
      {h + good + "T1,Thirteen,1990-01-02,13:00 PM,0,0,0,\n", {},
       "row 3: time: '13:00 PM' is not a time of day"},
      {h + good + "N1,Long," + std::string(50000, '1') + ",12:00,0,0,0,\n", {},
       "row 3: date: '" + std::string(120, '1') + "...' is longer than 64 characters"},
      {h + good + "N4,Long,19900102," + std::string(50000, 'x') + ",0,0,0,\n", {},
       "row 3: time: '" + std::string(120, 'x') + "...' is longer than 64 characters"},
      {h + good + "N5," + std::string(50000, 'n') + ",19900102,1:00 PM,0,0,0,\n", {},
       "row 3: name: '" + std::string(120, 'n') + "...' is longer than 40 characters"},
      {h + good + "N6,Ctl,1990-01-02,12:00,0,0,0,\"bell\a\"\n", {},
       "row 3: notes: 'bell\\x07' holds a control character"},
      {h + good + "N2,Notes,1990-01-02,12:00,0,0,0,\"" + std::string(60, 'a') + "\n" +
           std::string(60, 'b') + "\"\n",
       {}, "row 3: notes: '"},
      {h + good + "N3,Ctl,1990-01-02,12:00,0,0,0,\"tab\there\"\n", {}, "row 3: notes:"},
      {"key,name,date,,zone,longitude,latitude,notes\n" + good, {}, "header: the column 'time' is missing"},
      {h + good, {"--encoding", "ebcdic"}, "--encoding: 'ebcdic' is not an encoding"},
      {h + good, {"--date-order", "ymd"}, "--date-order: 'ymd' is not a date order"},
      {h + good, {"--update", "--skip-existing"}, "excludes"},
  };
  Sandbox box;
  WriteFile(box.Path("examples.csv"), ExamplesCsv());
  ASSERT_EQ(box.Run({"table", "import", "examples.csv"}).status, 0);
  for (const Case& c : cases) {
    WriteFile(box.Path("in.csv"), c.file);
    const auto before = Files(box.Path("data"));
    Result r = box.Run(Cat({"table", "import", "in.csv"}, c.flags));
    const std::string shown = c.message.substr(0, 40);
    EXPECT_EQ(r.status, 2) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_TRUE(Files(box.Path("data")) == before) << "files changed by: " << shown;
  }
}

TEST(TableImport, EveryBadRowIsNamedInOneRunAndSkipBadImportsTheRest) {
  Sandbox box;
  std::string csv = "key,name,date,time,zone,longitude,latitude\n";
  for (int i = 0; i < 150; ++i) {
    const bool bad = i % 3 == 1;  // 50 bad rows: rows 3, 6, 9, ...
    csv += "P" + std::to_string(i) + ",Person," + (bad ? "1990-02-30" : "1990-02-03") + ",12:00,0,0,0\n";
  }
  WriteFile(box.Path("in.csv"), csv);
  Result r = box.Run({"table", "import", "in.csv"});
  EXPECT_EQ(r.status, 2);
  for (int row : {3, 6, 150})
    EXPECT_NE(r.err.find("row " + std::to_string(row) + ": date: '1990-02-30'"), std::string::npos)
        << row << "\n" << r.err;
  EXPECT_NE(r.err.find("50 rows are bad; nothing was imported (--skip-bad imports the other 100)"),
            std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(box.DefaultTable()));  // not made for a refused import

  Result skip = box.Run({"table", "import", "in.csv", "--skip-bad"});
  EXPECT_EQ(skip.status, 0) << skip.err;
  EXPECT_NE(skip.out.find("Imported 100 records"), std::string::npos) << skip.out;
  EXPECT_NE(skip.out.find("skipped 50 bad rows"), std::string::npos) << skip.out;
  EXPECT_NE(skip.err.find("skipped: " + box.Path("in.csv") + ": row 150: date"), std::string::npos)
      << skip.err;
  auto list = nlohmann::json::parse(box.Run({"table", "list", "--json"}).out);
  EXPECT_EQ(list.size(), 100u);

  // Past a hundred bad rows the rest are counted, not listed.
  std::string worse = "key,name,date,time,zone,longitude,latitude\n";
  for (int i = 0; i < 130; ++i) worse += "Q" + std::to_string(i) + ",Q,1990-02-30,12:00,0,0,0\n";
  WriteFile(box.Path("worse.csv"), worse);
  Result w = box.Run({"table", "import", "worse.csv"});
  EXPECT_EQ(w.status, 2);
  EXPECT_NE(w.err.find("... and 30 more rows"), std::string::npos) << w.err;
  EXPECT_EQ(std::count(w.err.begin(), w.err.end(), '\n'), 102);
}

// A key given again (in any case, with or without accents) names the first good row that has
// it; a bad row holds no key. The rows are listed in the file's order.
TEST(TableImport, RepeatedKeysNameTheirFirstGoodRow) {
  Sandbox box;
  const std::string csv =
      "key,name,date,time,zone,longitude,latitude\n"
      "A1,One,1990-02-03,12:00,0,0,0\n"         // row 2
      "B1,Bad,1990-02-30,12:00,0,0,0\n"         // row 3: bad date, so no first of B1
      "B1,Two,1990-02-03,12:00,0,0,0\n"         // row 4
      "a1,Again,1990-02-03,12:00,0,0,0\n"       // row 5
      "JO\xC3\x83O,Three,1990-02-03,12:00,0,0,0\n"  // row 6
      "JOAO,Again,1990-02-03,12:00,0,0,0\n"     // row 7
      "A1,Third,1990-02-03,12:00,0,0,0\n"       // row 8
      "C1,Four,1990-02-03,12:00,0,0,0\n"        // row 9
      "B1,Again,1990-02-03,12:00,0,0,0\n"       // row 10
      "jo\xC3\xa3o,Again,1990-02-03,12:00,0,0,0\n";  // row 11
  WriteFile(box.Path("in.csv"), csv);
  Result r = box.Run({"table", "import", "in.csv", "--skip-bad"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Imported 4 records"), std::string::npos) << r.out;
  const std::string where = box.Path("in.csv") + ": row ";
  const std::vector<std::string> lines = {
      where + "3: date: '1990-02-30'",
      where + "5: key: 'a1' is given twice (first in row 2)",
      where + "7: key: 'JOAO' is given twice (first in row 6)",
      where + "8: key: 'A1' is given twice (first in row 2)",
      where + "10: key: 'B1' is given twice (first in row 4)",
      where + "11: key: 'jo\xC3\xa3o' is given twice (first in row 6)",
  };
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = r.err.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << r.err;
    at = found + line.size();
  }
  std::vector<std::string> keys;
  for (const auto& p : nlohmann::json::parse(box.Run({"table", "list", "--json"}).out))
    keys.push_back(p["key"]);
  EXPECT_EQ(keys, (std::vector<std::string>{"A1", "B1", "C1", "JO\xC3\x83O"}));
}

TEST(TableImport, UpdateReplacesAndSkipExistingLeaves) {
  Sandbox box;
  WriteFile(box.Path("first.csv"), kHeader +
                                       "ANA,Ana,,,1995-03-21,14:30:00,03w00,046w38,23s33,,first\n"
                                       "BETO,Beto,,,1990-01-01,12:00:00,00w00,000w00,00n00,,first\n");
  ASSERT_EQ(box.Run({"table", "import", "first.csv"}).status, 0);
  ASSERT_EQ(box.Run({"table", "delete", "BETO"}).status, 0);
  WriteFile(box.Path("second.csv"), kHeader +
                                        "ana,Ana B.,,,1995-03-21,14:30:00,03w00,046w38,23s33,,second\n"
                                        "BETO,Beto,,,1990-01-01,12:00:00,00w00,000w00,00n00,,second\n"
                                        "CAIO,Caio,,,1991-01-01,12:00:00,00w00,000w00,00n00,,second\n");
  Result kept = box.Run({"table", "import", "second.csv", "--skip-existing"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_NE(kept.out.find("Imported 1 records"), std::string::npos) << kept.out;
  EXPECT_NE(kept.out.find("left 2 that were there"), std::string::npos) << kept.out;
  auto list = nlohmann::json::parse(box.Run({"table", "list", "--json", "--deleted"}).out);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["notes"], "first");
  EXPECT_EQ(list[1]["deleted"], true);

  ASSERT_EQ(box.Run({"table", "delete", "CAIO"}).status, 0);
  Result upd = box.Run({"table", "import", "second.csv", "--update"});
  ASSERT_EQ(upd.status, 0) << upd.err;
  EXPECT_NE(upd.out.find("Imported 0 records"), std::string::npos) << upd.out;
  EXPECT_NE(upd.out.find("replaced 3"), std::string::npos) << upd.out;
  list = nlohmann::json::parse(box.Run({"table", "list", "--json", "--deleted"}).out);
  ASSERT_EQ(list.size(), 3u);
  for (const auto& p : list) {
    EXPECT_EQ(p["notes"], "second") << p["key"];
    EXPECT_EQ(p["deleted"], false) << p["key"];  // the imported row is the live record
  }
  EXPECT_EQ(list[0]["name"], "Ana B.");
  EXPECT_EQ(box.Run({"table", "check"}).status, 0);
}

TEST(TableImport, TransliterateStoresThePlainLettersAndSaysWhere) {
  Sandbox box;
  WriteFile(box.Path("in.csv"),
            "key,name,place,date,time,zone,longitude,latitude\n"
            "łuk,Łukasz Żółć,Łódź,1990-01-02,12:00,1,19.46,51.76\n"
            "ana,Ana,São Paulo,1995-03-21,14:30,-3,-46.633,-23.55\n"
            "isik,Işık İnce,Iğdır,1990-01-02,12:00,3,44.04,39.92\n"
            "tara,Țară Ștefan,Nguyễn Đức Ơn,1990-01-02,12:00,2,26.1,44.43\n");
  Result refused = box.Run({"table", "import", "in.csv"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("row 2: key: 'łuk' holds 'ł'"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("row 5: name"), std::string::npos) << refused.err;

  Result r = box.Run({"table", "import", "in.csv", "--transliterate"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("replaced in 3 rows"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("row 2: name: 'Łukasz Żółć' stored as 'Lukasz Zólc'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("row 4: place: 'Iğdır' stored as 'Igdir'"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("row 3"), std::string::npos) << r.out;  // nothing to replace there
  Result exp = box.Run({"table", "export", "-"});
  EXPECT_NE(exp.out.find("ISIK,Isik Ince,Igdir,"), std::string::npos) << exp.out;
  EXPECT_NE(exp.out.find("TARA,Tara Stefan,Nguyen Duc On,"), std::string::npos) << exp.out;
  EXPECT_NE(exp.out.find("LUK,Lukasz Zólc,Lódz,"), std::string::npos) << exp.out;
  // The same letters find them.
  Result find = box.Run({"table", "find", "łódź"});
  EXPECT_NE(find.out.find("LUK"), std::string::npos) << find.out;
}

TEST(TableImport, FindLooksAtKeysNamesPlacesAndNotes) {
  Sandbox box;
  WriteFile(box.Path("in.csv"), ExamplesCsv() +
                                    "ZE,Zé Silva,Vila Nova,PT,1901-01-01,00:00:00,00w00,008w37,"
                                    "41n09,,\"met in São Paulo\nsecond line\"\n");
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, std::vector<std::string>>> found;  // key, fields
  };
  const std::vector<Case> cases = {
      {"am", {{"AMARA", {"key", "name"}}}},
      {"SAO", {{"ANA", {"place"}}, {"ZE", {"notes"}}}},
      {"são paulo", {{"ANA", {"place"}}, {"ZE", {"notes"}}}},
      {"silva", {{"ZE", {"name"}}}},
      {"ilva", {}},  // inside a word
      {"second", {{"ZE", {"notes"}}}},
      {"ze", {{"ZE", {"key", "name"}}}},
      {"zé s", {{"ZE", {"name"}}}},
  };
  for (const Case& c : cases) {
    Result r = box.Run({"table", "find", c.text, "--json"});
    ASSERT_EQ(r.status, 0) << c.text << ": " << r.err;
    auto found = nlohmann::json::parse(r.out);
    ASSERT_EQ(found.size(), c.found.size()) << c.text << "\n" << r.out;
    for (size_t i = 0; i < c.found.size(); ++i) {
      EXPECT_EQ(found[i]["key"], c.found[i].first) << c.text;
      EXPECT_EQ(found[i]["matched"], c.found[i].second) << c.text;
    }
  }
  Result text = box.Run({"table", "find", "sao"});
  EXPECT_NE(text.out.find("São Paulo (BR)  [place]\n"), std::string::npos) << text.out;
  EXPECT_EQ(box.Run({"table", "find", ""}).status, 2);
}

TEST(TableImport, ListAndExportJsonUseTheColumnNames) {
  Sandbox box;
  WriteFile(box.Path("in.csv"), ExamplesCsv());
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  ASSERT_EQ(box.Run({"table", "export", "out.json", "--json"}).status, 0);
  auto exported = nlohmann::json::parse(ReadFile(box.Path("out.json")));
  auto listed = nlohmann::json::parse(box.Run({"table", "list", "--json"}).out);
  EXPECT_EQ(exported, listed);
  ASSERT_EQ(exported.size(), 11u);
  const std::string csv = box.Run({"table", "export", "-"}).out;
  std::vector<std::string> columns;
  std::string header = csv.substr(0, csv.find('\n'));
  for (size_t at = 0; at <= header.size();) {
    size_t comma = std::min(header.find(',', at), header.size());
    columns.push_back(header.substr(at, comma - at));
    at = comma + 1;
  }
  // Field for field, the CSV's texts.
  const std::string second_row = csv.substr(csv.find('\n') + 1);
  for (const std::string& column : columns) EXPECT_TRUE(exported[0].contains(column)) << column;
  EXPECT_EQ(second_row.substr(0, second_row.find('\n')),
            "AMARA,Amara Okafor,Lagos,NG,2001-09-09,17:20:00,01e00,003e23,06n31,birth certificate,");
  EXPECT_EQ(exported[0]["key"], "AMARA");
  EXPECT_EQ(exported[0]["longitude"], "003e23");
  EXPECT_EQ(exported[0]["deleted"], false);
}

TEST(TableImport, EmptyKeysAreRefused) {
  Sandbox box;
  const std::vector<std::string> birth = {"--date", "1990-01-02", "--time", "12:00", "--zone",
                                          "0", "--lon", "0", "--lat", "0"};
  Result add = box.Run(Cat({"table", "add", ""}, birth));
  EXPECT_EQ(add.status, 2);
  EXPECT_NE(add.err.find("key: the key is empty"), std::string::npos) << add.err;
  EXPECT_FALSE(fs::exists(box.DefaultTable()));
  ASSERT_EQ(box.Run(Cat({"table", "add", "ANA"}, birth)).status, 0);
  Result edit = box.Run({"table", "edit", "ANA", "--key", ""});
  EXPECT_EQ(edit.status, 2);
  EXPECT_NE(edit.err.find("--key: the key is empty"), std::string::npos) << edit.err;
  EXPECT_EQ(box.Run({"table", "show", "ANA"}).status, 0);
}

// The table is checked for writing before the rows are read: a table that cannot be written
// is reported as such (exit 1) even for a file whose rows are bad.
TEST(TableImport, ATableThatCannotBeWrittenIsRefusedBeforeTheRows) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  Sandbox box;
  WriteFile(box.Path("in.csv"), ExamplesCsv());
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  WriteFile(box.Path("bad.csv"), "key,name,date,time,zone,longitude,latitude\nX,X,never,12:00,0,0,0\n");
  ::chmod(box.Path("bad.csv").c_str(), 0644);
  ::chmod(box.dir().c_str(), 0755);
  const std::vector<std::string> as_reader = {"setpriv", "--reuid=65534", "--regid=65534",
                                              "--clear-groups", hosttest::Orbexa()};
  // An existing table nobody may write, and a missing one in a folder nobody may write.
  Result existing = box.Exec(Cat(as_reader, {"table", "import", box.Path("bad.csv")}));
  EXPECT_EQ(existing.status, 1) << existing.err;
  EXPECT_NE(existing.err.find("cannot be written: Permission denied"), std::string::npos)
      << existing.err;
  fs::remove_all(box.Path("data/orbexa"));
  ::chmod(box.Path("data").c_str(), 0755);
  Result missing = box.Exec(Cat(as_reader, {"table", "import", box.Path("bad.csv")}));
  EXPECT_EQ(missing.status, 1) << missing.err;
  EXPECT_NE(missing.err.find("cannot be created"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("Permission denied"), std::string::npos) << missing.err;
}

TEST(TableImport, ProgressCoversReadingAndAppending) {
  Sandbox box;
  std::string csv = "key,name,date,time,zone,longitude,latitude\n";
  for (int i = 0; i < 3000; ++i) csv += "P" + std::to_string(i) + ",Person,1990-01-01,12:00,0,0,0\n";
  WriteFile(box.Path("many.csv"), csv);
  Result tty = box.Exec({"script", "-qec", hosttest::Orbexa() + " table import many.csv 2>&1 >/dev/null",
                         "/dev/null"});
  EXPECT_EQ(tty.status, 0) << tty.err;
  EXPECT_NE(tty.out.find("reading rows: 0/3000"), std::string::npos) << tty.out;
  EXPECT_NE(tty.out.find("importing: 0/3000"), std::string::npos) << tty.out;
}

}  // namespace

namespace {

// Files as spreadsheets and address books have them: their own column names (known, or given
// by --map), no key column, no zone or coordinate columns, 12-hour times with hours 0 and 12.
TEST(TableImport, SpreadsheetHeadersMappedAndUnmapped) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> flags;
    std::string exported;  // the rows after the header
  };
  const std::vector<Case> cases = {
      {"common names, no key column, no zone or coordinates",
       "Full Name,Date of Birth,Birth Time,City,Country,Comments\n"
       "Ana Souza,1990-01-02,0:30 AM,Lisbon,PT,first\n"
       "Ana Souza,1991-01-02,12:30 PM,Lisbon,PT,\n"
       "Zoë O'Neil-Brandão de Albuquerque,1992-01-02,12:05 AM,Lisbon,PT,\n",
       {},
       "ANASOUZA,Ana Souza,Lisbon,PT,1990-01-02,00:30:00,00w00,009w08,38n43,,first\n"
       "ANASOUZA2,Ana Souza,Lisbon,PT,1991-01-02,12:30:00,00w00,009w08,38n43,,\n"
       "ZOEONEILBRANDAOD,Zoë O'Neil-Brandão de Albuquerque,Lisbon,PT,1992-01-02,00:05:00,00w00,"
       "009w08,38n43,,\n"},
      {"--map for names of another language, Lat and Lng known",
       "Nom;Naissance;Heure;Fuseau;Lat;Lng;ID\n"
       "Zoé;1990-01-02;0:15 PM;+1;48.85;2.35;zoe1\n",
       {"--map", "name=Nom, date=Naissance,time=Heure,zone=Fuseau"},
       "ZOE1,Zoé,,,1990-01-02,12:15:00,01e00,002e21,48n51,,\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    WriteFile(box.Path("in.csv"), c.file);
    Result imp = box.Run(Cat({"table", "import", "in.csv"}, c.flags));
    ASSERT_EQ(imp.status, 0) << imp.err;
    EXPECT_EQ(box.Run({"table", "export", "-"}).out, kHeader + c.exported);
  }
  // Made keys are shown, and miss the keys of the table.
  Sandbox box;
  ASSERT_EQ(box.Run({"table", "add", "BOB", "--date", "2000-01-01", "--time", "12:00", "--zone",
                     "0", "--lon", "0", "--lat", "0"}).status, 0);
  WriteFile(box.Path("in.csv"), "Name,Date,Time,Zone,Lat,Long\nBob,1990-01-02,10:00,0,0,0\n");
  Result imp = box.Run({"table", "import", "in.csv"});
  ASSERT_EQ(imp.status, 0) << imp.err;
  EXPECT_NE(imp.out.find("Keys made from the names in 1 rows:\n  row 2: 'Bob' as BOB2\n"),
            std::string::npos) << imp.out;
  // With --update a name makes the key it made before, and the person is replaced.
  WriteFile(box.Path("again.csv"), "Name,Date,Time,Zone,Lat,Long\nBob,1991-01-02,10:00,0,0,0\n");
  Result again = box.Run({"table", "import", "again.csv", "--update"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("replaced 1"), std::string::npos) << again.out;
  EXPECT_EQ(nlohmann::json::parse(box.Run({"table", "show", "BOB", "--json"}).out)["date"],
            "1991-01-02");
  // What cannot be read as a spreadsheet's columns is refused, naming it.
  const std::pair<std::vector<std::string>, const char*> refusals[] = {
      {{"--map", "nom=Name"}, "--map: 'nom' is not a column"},
      {{"--map", "name"}, "--map: 'name' is not COLUMN=HEADER"},
      {{"--map", "notes=Remarks"}, "header: --map notes=Remarks: the file has no column 'Remarks'"},
  };
  for (const auto& [flags, message] : refusals) {
    Result r = box.Run(Cat({"table", "import", "in.csv"}, flags));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  WriteFile(box.Path("twice.csv"), "Name,Full Name,Date,Time\nA,B,1990-01-02,10:00\n");
  Result twice = box.Run({"table", "import", "twice.csv"});
  EXPECT_NE(twice.err.find("column 'name' is given twice ('Name' and 'Full Name')"),
            std::string::npos) << twice.err;
  WriteFile(box.Path("hours.csv"), "Name,Date,Time,Zone,Lat,Long\nX,1990-01-02,13:00 PM,0,0,0\n");
  EXPECT_NE(box.Run({"table", "import", "hours.csv"}).err.find("is not a time of day"),
            std::string::npos);
}

// A place whose name other places share is taken and listed, or refused with --strict-places.
TEST(TableImport, AmbiguousPlacesAreListedOrRefused) {
  Sandbox box;
  WriteFile(box.Path("in.csv"),
            "name,date,time,place,country\n"
            "Ann,1990-01-02,10:00,Springfield,\n"
            "Bea,1990-01-02,10:00,Springfield,US\n"
            "Cy,1990-01-02,10:00,Lisbon,PT\n");
  Result strict = box.Run({"table", "import", "in.csv", "--strict-places"});
  EXPECT_EQ(strict.status, 2);
  EXPECT_NE(strict.err.find("row 2: place: 'Springfield' names "), std::string::npos) << strict.err;
  EXPECT_NE(strict.err.find("(give the country or the coordinates)"), std::string::npos);
  Result imp = box.Run({"table", "import", "in.csv"});
  ASSERT_EQ(imp.status, 0) << imp.err;
  EXPECT_NE(imp.out.find("  row 2: 'Springfield' names "), std::string::npos) << imp.out;
  EXPECT_NE(imp.out.find("; took Springfield, "), std::string::npos) << imp.out;
  EXPECT_EQ(imp.out.find("'Lisbon' names"), std::string::npos) << imp.out;  // in PT, one place
}

}  // namespace
