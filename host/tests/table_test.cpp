// SPDX-License-Identifier: MIT
// The chart table kept through the program: CSV in and out, what another dBase reader sees,
// code page 1252 on disk, the upkeep commands, and progress only on a terminal.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "run_program.h"

using hosttest::ReadFile;
using hosttest::Result;
using hosttest::Sandbox;
using hosttest::WriteFile;

namespace {

// Runs the program as a user would and judges it by exit status, output and the bytes of the
// table. Each test starts with a Sandbox of its own and fills a table by import or add, from the
// shipped people.csv or from rows written in the test. Later steps work on the table that earlier
// ones left, so their order matters, and ASSERT stops a test where the rest would mean nothing.
// ExamplesCsv reads from the source tree, which must therefore be there when the tests run.
std::string ExamplesCsv() { return ReadFile(std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"); }

// The keys `table find ARGS --json` gives, in its order; with `by_key`, only of the people it
// found by their key.
std::vector<std::string> FoundKeys(Sandbox& box, std::vector<std::string> args, bool by_key) {
  args.insert(args.begin(), {"table", "find"});
  args.push_back("--json");
  Result r = box.Run(args);
  std::vector<std::string> v;
  EXPECT_EQ(r.status, 0) << r.err;
  if (r.status == 0)
    for (const auto& p : nlohmann::json::parse(r.out))
      if (!by_key || p["matched"][0] == "key") v.push_back(p["key"]);
  return v;
}

// The text must come back byte for byte, so the added row is already in the form export writes:
// full hh:mm:ss, padded degrees, and quotes only round fields that hold a comma or a quote.
TEST(Table, ImportThenExportGivesTheSameRows) {
  Sandbox box;
  // The shipped example rows, and rows with quotes, commas and accents.
  std::string csv = ExamplesCsv() +
                    "ZE,\"Zé \"\"the Quick\"\" Silva\",\"Vila Nova, Porto\",PT,1901-01-01,"
                    "00:00:00,00w00,008w37,41n09,,\"commas, and \"\"quotes\"\"\"\n";
  WriteFile(box.Path("in.csv"), csv);
  Result imp = box.Run({"table", "import", "in.csv"});
  ASSERT_EQ(imp.status, 0) << imp.err;
  Result exp = box.Run({"table", "export", "-"});
  ASSERT_EQ(exp.status, 0) << exp.err;
  EXPECT_EQ(exp.out, csv);
  // And through a file, a second time, into another table.
  ASSERT_EQ(box.Run({"table", "export", "out.csv"}).status, 0);
  ASSERT_EQ(box.Run({"--table", "second.dbf", "table", "create"}).status, 0);
  ASSERT_EQ(box.Run({"--table", "second.dbf", "table", "import", "out.csv"}).status, 0);
  // Compared with the first text, not with out.csv, so a loss in either pass shows.
  EXPECT_EQ(box.Run({"--table", "second.dbf", "table", "export", "-"}).out, csv);
}

// Texts that a spreadsheet would run as formulas are exported behind an apostrophe, and come
// back unchanged through import.
TEST(Table, ExportIsSafeInASpreadsheetAndImportsBack) {
  struct Case {
    const char* typed;     // the field of the imported file
    const char* name;      // stored
    const char* exported;  // the CSV field (before CSV quoting)
  };
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\";\"y\")", "=HYPERLINK(\"http://x\";\"y\")",
       "'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")"},
      {"+cmd|' /C calc'!A0", "+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
      {"-2+3", "-2+3", "'-2+3"},
      {"@SUM(A1)", "@SUM(A1)", "'@SUM(A1)"},
      {"'=guarded", "=guarded", "'=guarded"},  // a guard another export put there
      {"''=quoted", "'=quoted", "''=quoted"},
      {"'plain", "'plain", "'plain"},  // an apostrophe before no formula is the name's own
      {"Ana - Maria", "Ana - Maria", "Ana - Maria"},
  };
  Sandbox box;
  std::string csv = "key,name,date,time,zone,longitude,latitude,notes\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string quoted = cases[i].typed;
    for (size_t at = quoted.find('"'); at != std::string::npos; at = quoted.find('"', at + 2))
      quoted.insert(at, "\"");
    csv += "K" + std::to_string(i) + ",\"" + quoted + "\",2000-01-01,12:00,0,0,0,=1+1\n";
  }
  // An import takes the names as they are: only a guard apostrophe is taken off.
  WriteFile(box.Path("in.csv"), csv);
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  Result exp = box.Run({"table", "export", "out.csv"});
  ASSERT_EQ(exp.status, 0) << exp.err;
  const std::string out = ReadFile(box.Path("out.csv"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string field = cases[i].exported;
    if (field.find_first_of(",\"") != std::string::npos) field = "\"" + field + "\"";
    EXPECT_NE(out.find("K" + std::to_string(i) + "," + field + ","), std::string::npos) << out;
    EXPECT_EQ(nlohmann::json::parse(box.Run({"table", "show", "K" + std::to_string(i), "--json"}).out)["name"],
              cases[i].name);
  }
  EXPECT_NE(out.find(",'=1+1\n"), std::string::npos);
  ASSERT_EQ(box.Run({"--table", "second.dbf", "table", "create"}).status, 0);
  ASSERT_EQ(box.Run({"--table", "second.dbf", "table", "import", "out.csv"}).status, 0);
  EXPECT_EQ(box.Run({"--table", "second.dbf", "table", "export", "-"}).out, out);
}

// The header has its columns in another order and case, and the lines end in CRLF. Signed decimals
// become degrees and minutes, with west and south negative: 0.633 * 60 = 37.98 gives 046w38, and
// 0.55 * 60 = 33 gives 23s33.
TEST(Table, ImportTakesTheFormsTheCommandLineTakes) {
  Sandbox box;
  WriteFile(box.Path("in.csv"),
            "Name,Key,Date,Time,Zone,Longitude,Latitude\r\n"
            "Ana,ana,1995-03-21,14:30,-3,-46.633,-23.55\r\n");
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  EXPECT_EQ(box.Run({"table", "export", "-"}).out,
            "key,name,place,country,date,time,zone,longitude,latitude,source,notes\n"
            "ANA,Ana,,,1995-03-21,14:30:00,03w00,046w38,23s33,,\n");
}

TEST(Table, AnotherDbaseReaderSeesOurFieldsAndADate) {
  Sandbox box;
  WriteFile(box.Path("in.csv"), ExamplesCsv());
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  // With -c, sys.argv[1] is the first argument after the script, here the table path. A birthdate
  // that is not a date fails the assert, which makes the exit status non-zero. The strip calls
  // drop the blanks that pad dBase text fields.
  const std::string script =
      "import dbf, sys, datetime\n"
      "t = dbf.Table(sys.argv[1], codepage='cp1252')\n"
      "t.open()\n"
      "print(','.join(t.field_names))\n"
      "print(t.field_info('birthdate')[0] == dbf.FieldType.DATE)\n"
      "for r in t:\n"
      "    assert isinstance(r.birthdate, datetime.date)\n"
      "    print(r.key.strip(), r.birthdate.isoformat(), r.name.strip(), r.place.strip())\n";
  Result py = box.Exec({"/usr/bin/python3", "-c", script, box.DefaultTable()});
  ASSERT_EQ(py.status, 0) << py.err;
  // The order of the fields in the table, which is not the order of the CSV columns.
  EXPECT_NE(py.out.find("key,source,name,notes,place,country,birthdate,birthtime,zone,longitude,latitude"),
            std::string::npos)
      << py.out;
  EXPECT_NE(py.out.find("True\n"), std::string::npos);
  EXPECT_NE(py.out.find("ANA 1995-03-21 Ana Beatriz Souza São Paulo"), std::string::npos) << py.out;
  EXPECT_NE(py.out.find("SIGGA 1975-06-21 Sigríður Jónsdóttir Reykjavík"), std::string::npos) << py.out;
}

TEST(Table, TextsAreCodePage1252OnDiskAndUtf8OnScreen) {
  Sandbox box;
  ASSERT_EQ(box.Run({"table", "add", "joão", "--name", "João Ñandú", "--place", "São Paulo",
                     "--date", "1988-07-02", "--time", "06:05:30", "--zone", "03w00", "--lon",
                     "043w12", "--lat", "22s54"})
                .status,
            0);
  std::string raw = ReadFile(box.DefaultTable());
  EXPECT_NE(raw.find("JO\xC3" "O"), std::string::npos);  // the key in upper case, one byte a letter
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // a of "and" would join \xD1.
  EXPECT_NE(raw.find("Jo\xE3o \xD1" "and\xFA"), std::string::npos);
  // Looks for the pair of bytes, since C3 alone is a proper 1252 letter and stands in the key.
  EXPECT_EQ(raw.find("\xC3\xA3"), std::string::npos);  // no UTF-8 on disk
  Result show = box.Run({"table", "show", "JOÃO"});
  EXPECT_NE(show.out.find("João Ñandú"), std::string::npos) << show.out;
  // The key is found with its accents folded and in any case.
  Result find = box.Run({"table", "find", "joa"});
  EXPECT_NE(find.out.find("JOÃO"), std::string::npos) << find.out;
  EXPECT_EQ(box.Run({"chart", "JOAO"}).status, 0);
}

TEST(Table, FindEditDeleteRecallPackReindex) {
  Sandbox box;
  WriteFile(box.Path("in.csv"), ExamplesCsv());
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  Result find = box.Run({"table", "find", "a", "--json"});
  std::vector<std::string> by_key;  // AMARA, ANA, AROHA in key order
  // The search also matches fields other than the key, so only hits whose first match is the key
  // are kept, in the order they were printed.
  for (const auto& p : nlohmann::json::parse(find.out))
    if (p["matched"][0] == "key") by_key.push_back(p["key"]);
  EXPECT_EQ(by_key, (std::vector<std::string>{"AMARA", "ANA", "AROHA"})) << find.out;

  // A new key must reach the lookup as well as the record: ANA is no longer found, and ANNA is.
  ASSERT_EQ(box.Run({"table", "edit", "ana", "--key", "ANNA", "--notes", "moved"}).status, 0);
  EXPECT_NE(box.Run({"chart", "ANA"}).status, 0);
  Result show = box.Run({"table", "show", "ANNA", "--json"});
  EXPECT_EQ(nlohmann::json::parse(show.out)["notes"], "moved");
  EXPECT_EQ(box.Run({"table", "edit", "ANNA", "--key", "LENA"}).status, 2);  // taken

  ASSERT_EQ(box.Run({"table", "delete", "LENA"}).status, 0);
  EXPECT_EQ(box.Run({"chart", "LENA"}).status, 2);
  EXPECT_EQ(box.Run({"table", "list", "--json"}).out.find("LENA"), std::string::npos);
  EXPECT_NE(box.Run({"table", "list", "--deleted"}).out.find("*LENA"), std::string::npos);
  // Delete only marks the record, so recall can bring it back as long as no pack has run.
  ASSERT_EQ(box.Run({"table", "recall", "LENA"}).status, 0);
  EXPECT_EQ(box.Run({"chart", "LENA"}).status, 0);
  // Deleted again so that pack has one record to drop: 11 less 1 leaves 10.
  ASSERT_EQ(box.Run({"table", "delete", "LENA"}).status, 0);
  Result pack = box.Run({"table", "pack"});
  ASSERT_EQ(pack.status, 0) << pack.err;
  EXPECT_NE(pack.out.find("10 records, 1 removed"), std::string::npos) << pack.out;
  EXPECT_EQ(box.Run({"table", "show", "LENA"}).status, 2);
  ASSERT_EQ(box.Run({"table", "reindex"}).status, 0);
  auto list = nlohmann::json::parse(box.Run({"table", "list", "--json"}).out);
  ASSERT_EQ(list.size(), 10u);
  // Strictly less, so a key listed twice fails as well as one out of order.
  for (size_t i = 1; i < list.size(); ++i)
    EXPECT_LT(list[i - 1]["key"].get<std::string>(), list[i]["key"].get<std::string>());
}

TEST(Table, ALongTablePathWorks) {
  Sandbox box;
  // 70 letters and the 11 of "/charts.dbf" make 81, so the path passes 80 wherever the sandbox
  // lies.
  std::string deep = box.Path(std::string(70, 'd'));
  ASSERT_EQ(box.Exec({"mkdir", "-p", deep}).status, 0);
  std::string table = deep + "/charts.dbf";
  ASSERT_GT(table.size(), 80u);
  ASSERT_EQ(box.Run({"--table", table, "table", "create"}).status, 0);
  WriteFile(box.Path("in.csv"), ExamplesCsv());
  ASSERT_EQ(box.Run({"--table", table, "table", "import", "in.csv"}).status, 0);
  Result r = box.Run({"--table", table, "chart", "ANA", "--svg", "w.svg"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(ReadFile(box.Path("w.svg")).empty());
}

TEST(Table, ProgressOnlyOnATerminal) {
  Sandbox box;
  std::string csv = "key,name,date,time,zone,longitude,latitude\n";
  for (int i = 0; i < 400; ++i)
    csv += "P" + std::to_string(100000 + (i * 7919) % 100000) + ",Person,1990-01-01,12:00,0,0,0\n";
  WriteFile(box.Path("many.csv"), csv);
  Result quiet = box.Run({"table", "import", "many.csv"});
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(box.Run({"table", "pack"}).err, "");
  EXPECT_EQ(box.Run({"table", "reindex"}).err, "");
  // Under a pseudo-terminal the same work shows its progress on standard error.
  Result tty = box.Exec({"script", "-qec", hosttest::Orbexa() + " table pack 2>&1 >/dev/null", "/dev/null"});
  EXPECT_EQ(tty.status, 0) << tty.err;
  EXPECT_NE(tty.out.find("packing"), std::string::npos) << tty.out;
}

// A plain find reads the table in its own order and then only the people found in key order,
// or walks the whole table in key order when it finds more than the first pass keeps (16,384):
// both give the people in key order, deleted ones only with --deleted.
TEST(Table, FindGivesThePeopleFoundInKeyOrderFewOrMany) {
  Sandbox box;
  constexpr int kRows = 17000;
  std::vector<int> order(kRows);
  for (int i = 0; i < kRows; ++i) order[i] = i;
  std::reverse(order.begin(), order.begin() + kRows / 2);  // records far from key order
  std::rotate(order.begin(), order.begin() + kRows / 3, order.end());
  std::string csv = "key,name,date,time,zone,longitude,latitude,notes\n";
  std::vector<std::string> few, many;
  for (int i : order) {
    char key[16];
    std::snprintf(key, sizeof key, "K%05d", i);
    const bool is_few = i % 1700 == 3, is_many = i < 16500;
    csv += std::string(key) + ",Someone,1990-01-01,12:00,0,0,0," + (is_few ? "rare " : "") +
           (is_many ? "common" : "") + "\n";
    if (is_few) few.push_back(key);
    if (is_many) many.push_back(key);
  }
  std::sort(few.begin(), few.end());
  std::sort(many.begin(), many.end());
  WriteFile(box.Path("in.csv"), csv);
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  ASSERT_EQ(box.Run({"table", "delete", few[4]}).status, 0);
  auto keys = [&](std::vector<std::string> args) { return FoundKeys(box, args, false); };
  ASSERT_EQ(few.size(), 10u);
  EXPECT_EQ(keys({"rare", "--deleted"}), few);
  std::vector<std::string> kept = few;
  kept.erase(kept.begin() + 4);
  EXPECT_EQ(keys({"rare"}), kept);
  std::vector<std::string> many_kept = many;
  many_kept.erase(std::find(many_kept.begin(), many_kept.end(), few[4]));
  EXPECT_EQ(keys({"common", "--deleted"}), many);
  EXPECT_EQ(keys({"common"}), many_kept);
  EXPECT_EQ(keys({"nowhere"}), std::vector<std::string>{});
}

// find --key takes the people whose key begins with the text from the index: the same people
// as the key matches of a plain find, deleted ones only with --deleted, accents folded, also
// with the index missing (a private copy serves).
TEST(Table, FindByKeyThroughTheIndex) {
  Sandbox box;
  std::string csv = "key,name,date,time,zone,longitude,latitude\n";
  for (const char* k : {"B", "ABB", "A", "AB", "ABC", "AC", "ABA", "JOÃO", "JOAQUIM", "ZZ"})
    csv += std::string(k) + ",Someone,1990-01-01,12:00,0,0,0\n";
  WriteFile(box.Path("in.csv"), csv);
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  ASSERT_EQ(box.Run({"table", "delete", "ABC"}).status, 0);
  auto keys = [&](std::vector<std::string> args) { return FoundKeys(box, args, true); };
  using V = std::vector<std::string>;
  const struct {
    std::vector<std::string> args;
    V expected;
  } cases[] = {
      {{"ab", "--key"}, {"AB", "ABA", "ABB"}},
      {{"ab", "--key", "--deleted"}, {"AB", "ABA", "ABB", "ABC"}},
      {{"A", "--key"}, {"A", "AB", "ABA", "ABB", "AC"}},
      {{"joã", "--key"}, {"JOÃO", "JOAQUIM"}},
      {{"zz", "--key"}, {"ZZ"}},
      {{"zzz", "--key"}, {}},
      {{"c", "--key"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keys(c.args), c.expected) << c.args[0];
    // The plain find reads every record and finds the same keys.
    std::vector<std::string> plain = c.args;
    plain.erase(plain.begin() + 1);
    EXPECT_EQ(keys(plain), c.expected) << c.args[0];
  }
  std::filesystem::remove(box.DefaultTable().substr(0, box.DefaultTable().size() - 4) + ".lix");
  EXPECT_EQ(keys({"ab", "--key"}), (V{"AB", "ABA", "ABB"}));
  Result text = box.Run({"table", "find", "jo", "--key"});
  EXPECT_NE(text.out.find(" JOÃO "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("[key]\n"), std::string::npos) << text.out;
  EXPECT_EQ(box.Run({"table", "find", "a b", "--key"}).status, 2);
}

// Listings of many people go out as they are read, in blocks: every row there once, in key
// order, the JSON whole.
TEST(Table, LongListingsAreWhole) {
  Sandbox box;
  constexpr int kRows = 3000;
  std::string csv = "key,name,place,date,time,zone,longitude,latitude,notes\n";
  for (int i = 0; i < kRows; ++i)
    csv += "K" + std::to_string(100000 + i) +
           ",Zoë Ibáñez,São Paulo,1990-01-01,12:00,-3,-46.6,-23.5,\"two\nlines\"\n";
  WriteFile(box.Path("in.csv"), csv);
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  Result list = box.Run({"table", "list"});
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), kRows);
  for (const char* what : {"list", "export", "find"}) {
    std::vector<std::string> args = {"table", what};
    if (std::string(what) == "export") args.push_back("out.json");
    if (std::string(what) == "find") args.push_back("k1");
    args.push_back("--json");
    Result r = box.Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto a = nlohmann::json::parse(args[2] == "out.json" ? ReadFile(box.Path("out.json")) : r.out);
    ASSERT_EQ(a.size(), static_cast<size_t>(kRows)) << what;
    for (int i = 0; i < kRows; ++i) ASSERT_EQ(a[i]["key"], "K" + std::to_string(100000 + i));
    EXPECT_EQ(a.dump(2) + "\n", args[2] == "out.json" ? ReadFile(box.Path("out.json")) : r.out);
  }
  ASSERT_EQ(box.Run({"table", "export", "out.csv"}).status, 0);
  Sandbox again;
  WriteFile(again.Path("in.csv"), ReadFile(box.Path("out.csv")));
  ASSERT_EQ(again.Run({"table", "import", "in.csv"}).status, 0);
  ASSERT_EQ(again.Run({"table", "export", "out.csv"}).status, 0);
  EXPECT_EQ(ReadFile(again.Path("out.csv")), ReadFile(box.Path("out.csv")));
}

// An import read as it streams, from standard input too: the rows of a second import that are
// in the table already are replaced (--update) or left (--skip-existing), the others added in
// the file's order, and the bad rows of a large file listed as ever (the first hundred).
TEST(Table, ImportsReadAsTheyStream) {
  Sandbox box;
  auto rows = [](int from, int to, const char* name) {
    std::string csv = "key,name,date,time,zone,longitude,latitude\n";
    for (int i = from; i < to; ++i)
      csv += "K" + std::to_string(100000 + i) + "," + name + ",1990-01-01,12:00,0,0,0\n";
    return csv;
  };
  Result first = box.Run({"table", "import", "-"}, rows(0, 3000, "First"));
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("Imported 3000 records"), std::string::npos) << first.out;
  // Half of these are there: replaced, the other half new.
  WriteFile(box.Path("more.csv"), rows(1500, 4500, "Second"));
  Result update = box.Run({"table", "import", "more.csv", "--update"});
  ASSERT_EQ(update.status, 0) << update.err;
  EXPECT_NE(update.out.find("Imported 1500 records into"), std::string::npos) << update.out;
  EXPECT_NE(update.out.find(", replaced 1500"), std::string::npos) << update.out;
  Result keep = box.Run({"table", "import", "-", "--skip-existing"}, rows(4000, 5000, "Third"));
  ASSERT_EQ(keep.status, 0) << keep.err;
  EXPECT_NE(keep.out.find("Imported 500 records"), std::string::npos) << keep.out;
  EXPECT_NE(keep.out.find("left 500 that were there"), std::string::npos) << keep.out;
  const auto list = nlohmann::json::parse(box.Run({"table", "list", "--json"}).out);
  ASSERT_EQ(list.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(list[i]["key"], "K" + std::to_string(100000 + i));
    ASSERT_EQ(list[i]["name"], i < 1500 ? "First" : i < 4500 ? "Second" : "Third") << i;
  }
  EXPECT_EQ(box.Run({"table", "check"}).status, 0);
  // 300 bad rows (a key there already, a key given twice, a bad date) in a large file: the
  // first hundred listed in row order, the rest counted, nothing imported.
  std::string bad = "key,name,date,time,zone,longitude,latitude\n";
  for (int i = 0; i < 3000; ++i) {
    const int kind = i % 30;
    const std::string key = kind == 0   ? "K" + std::to_string(100000 + i)
                            : kind == 1 ? "DUP"
                                        : "N" + std::to_string(i);
    bad += key + ",X," + (kind == 2 ? "1990-13-01" : "1990-01-01") + ",12:00,0,0,0\n";
  }
  Result refused = box.Run({"table", "import", "-"}, bad);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("299 rows are bad; nothing was imported (--skip-bad imports the "
                             "other 2701)"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("orbexa: error: ... and 199 more rows"), std::string::npos);
  EXPECT_NE(refused.err.find("row 2: key: 'K100000' is already in the table"), std::string::npos);
  EXPECT_NE(refused.err.find("row 33: key: 'DUP' is given twice (first in row 3)"),
            std::string::npos);
  EXPECT_NE(refused.err.find("row 4: date"), std::string::npos) << refused.err.substr(0, 600);
  EXPECT_EQ(nlohmann::json::parse(box.Run({"table", "list", "--json"}).out).size(), 5000u);
}

}  // namespace
