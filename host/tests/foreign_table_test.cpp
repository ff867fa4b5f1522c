// SPDX-License-Identifier: MIT
// Tables another dBase program wrote (python dbf as that program): blank and impossible dates,
// the end-of-file byte, code pages, no index; and repair of a table whose count was not
// written, which must keep every whole record.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "run_program.h"

using hosttest::ReadFile;
using hosttest::Result;
using hosttest::Sandbox;
using hosttest::WriteFile;

namespace {

// Writes a chart table with python dbf in `codepage`: ANA with a date, BLANK appended without
// one, and the place of ANA as given (in the page).
Result PythonTable(const Sandbox& box, const std::string& path, const std::string& codepage,
                   const std::string& name, const std::string& place) {
  const std::string script =
      "import dbf, sys, datetime\n"
      "layout = ('key C(16); source C(20); name C(40); notes C(105); place C(40); country C(2); '\n"
      "        'birthdate D; birthtime C(6); zone C(5); longitude C(6); latitude C(5)')\n"
      "t = dbf.Table(sys.argv[1], layout, codepage=sys.argv[2], dbf_type='db3')\n"
      "t.open(dbf.READ_WRITE)\n"
      "t.append(('ANA', '', sys.argv[3], '', sys.argv[4], 'BR', datetime.date(1995, 3, 21),\n"
      "          '143000', '03w00', '046w38', '23s33'))\n"
      "t.append(dict(key='BLANK', name='No Date', birthtime='120000', zone='00w00',\n"
      "              longitude='009w08', latitude='38n43'))\n"
      "t.close()\n";
  return box.Exec({"/usr/bin/python3", "-c", script, path, codepage, name, place});
}

// The records as python dbf reads them: key, date (or None), name, place, one line each.
std::string PythonRead(const Sandbox& box, const std::string& path) {
  const std::string script =
      "import dbf, sys\n"
      "t = dbf.Table(sys.argv[1])\n"
      "t.open()\n"
      "for r in t:\n"
      "    print(r.key.strip(), r.birthdate, r.name.strip(), r.place.strip(), sep='|')\n";
  Result r = box.Exec({"/usr/bin/python3", "-c", script, path});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// Replaces the stored date of the record whose key is `key` with `date` (8 characters).
void StoreDate(const std::string& path, const std::string& key, const std::string& date) {
  std::string t = ReadFile(path);
  const size_t at = t.find(key + std::string(16 - key.size(), ' '));
  ASSERT_NE(at, std::string::npos);
  t.replace(at + 16 + 20 + 40 + 105 + 40 + 2, 8, date);
  WriteFile(path, t);
}

TEST(ForeignTable, CodePagesReadAndWrittenBothWays) {
  struct Case {
    const char* codepage;
    const char* name;   // UTF-8, every letter in the page
    const char* place;
    char byte29;
  };
  const Case cases[] = {
      {"cp437", "Péople Ana", "Sao Paulo", 0x01},
      {"cp850", "Péople Ana", "São Paulo", 0x02},
      {"cp1252", "Péople Ana", "São Paulo", 0x03},
      {"cp1250", "Šárka Ana", "Köln", static_cast<char>(0xC8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codepage);
    Sandbox box;
    const std::string table = box.Path("foreign.dbf");
    Result made = PythonTable(box, table, c.codepage, c.name, c.place);
    ASSERT_EQ(made.status, 0) << made.err;
    std::string raw = ReadFile(table);
    ASSERT_EQ(raw[29], c.byte29);
    ASSERT_EQ(raw.back(), '\x1A');  // python dbf ends the records with the end-of-file byte
    ASSERT_FALSE(std::filesystem::exists(box.Path("foreign.lix")));

    // Read here: the texts of the page, the blank date missing, no damage.
    Result list = box.Run({"--table", table, "table", "list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find(c.name), std::string::npos) << list.out;
    EXPECT_NE(list.out.find(c.place), std::string::npos) << list.out;
    Result check = box.Run({"--table", table, "table", "check"});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("missing (the first change makes it)"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("record BLANK: birth date: missing"), std::string::npos) << check.out;

    // Written here: an edit and an add in the page, the end-of-file byte put back.
    ASSERT_EQ(box.Run({"--table", table, "table", "edit", "BLANK", "--date", "1990-05-01"}).status, 0);
    Result add = box.Run({"--table", table, "table", "add", "NEW", "--name", c.name, "--place",
                          c.place, "--date", "2000-01-01", "--time", "12:00", "--zone", "0",
                          "--lon", "0", "--lat", "0"});
    ASSERT_EQ(add.status, 0) << add.err;
    raw = ReadFile(table);
    EXPECT_EQ(raw[29], c.byte29);
    EXPECT_EQ(raw.back(), '\x1A');
    EXPECT_EQ(box.Run({"--table", table, "chart", "BLANK"}).status, 0);
    EXPECT_EQ(box.Run({"--table", table, "table", "check"}).status, 0);

    // And read there again.
    const std::string there = PythonRead(box, table);
    EXPECT_NE(there.find(std::string("ANA|1995-03-21|") + c.name + "|" + c.place), std::string::npos)
        << there;
    EXPECT_NE(there.find("BLANK|1990-05-01|No Date|"), std::string::npos) << there;
    EXPECT_NE(there.find(std::string("NEW|2000-01-01|") + c.name + "|" + c.place), std::string::npos)
        << there;
  }
  // A character the table's page cannot hold is refused, naming it; an unknown page too.
  Sandbox box;
  const std::string table = box.Path("dos.dbf");
  ASSERT_EQ(PythonTable(box, table, "cp437", "Ana", "Rio").status, 0);
  Result euro = box.Run({"--table", table, "table", "edit", "ANA", "--name", "€uro"});
  EXPECT_EQ(euro.status, 2);
  EXPECT_NE(euro.err.find("name: '€' has no place in the table's code page cp437"), std::string::npos)
      << euro.err;
  // A letter of the table's page that code page 1252 lacks shows as '?', and the record is
  // not rewritten (which would lose it).
  const std::string polish = box.Path("polish.dbf");
  ASSERT_EQ(PythonTable(box, polish, "cp1250", "Łucja", "Łódź").status, 0);
  EXPECT_NE(box.Run({"--table", polish, "table", "list"}).out.find("?ucja"), std::string::npos);
  Result lossy = box.Run({"--table", polish, "table", "edit", "ANA", "--notes", "x"});
  EXPECT_EQ(lossy.status, 2);
  EXPECT_NE(lossy.err.find("name, place holds characters of the table's code page cp1250"),
            std::string::npos)
      << lossy.err;
  // Given anew, those fields may be written.
  Result anew = box.Run({"--table", polish, "table", "edit", "ANA", "--name", "Lucja", "--place",
                         "Lodz", "--lon", "19.47", "--lat", "51.77", "--zone", "+1"});
  EXPECT_EQ(anew.status, 0) << anew.err;
  EXPECT_NE(PythonRead(box, polish).find("ANA|1995-03-21|Lucja|Lodz"), std::string::npos);
  std::string raw = ReadFile(table);
  raw[29] = 0x77;
  WriteFile(table, raw);
  Result unknown = box.Run({"--table", table, "table", "list"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("code page 0x77 (byte 29)"), std::string::npos) << unknown.err;
}

TEST(ForeignTable, UnreadableDatesListExportAndNeedAnEdit) {
  struct Case {
    const char* stored;  // as the file holds it
    const char* said;
  };
  const Case cases[] = {
      {"        ", "birth date: missing (blank in the table)"},
      {"20230229", "birth date: '20230229' is not a date that exists"},
      {"19x5ab01", "birth date: '19x5ab01' is not a date that exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Sandbox box;
    const std::string table = box.Path("foreign.dbf");
    ASSERT_EQ(PythonTable(box, table, "cp1252", "Ana", "Rio").status, 0);
    StoreDate(table, "BLANK", c.stored);
    const std::string before = ReadFile(table);
    Result list = box.Run({"--table", table, "table", "list", "--json"});
    ASSERT_EQ(list.status, 0) << list.err;
    const auto people = nlohmann::json::parse(list.out);
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[1]["date"], "");
    EXPECT_EQ(people[1]["time"], "12:00:00");
    EXPECT_EQ(people[1]["unreadable"][0]["stored"], c.stored[0] == ' ' ? "" : c.stored);
    EXPECT_EQ(people[1]["unreadable"][0]["problem"], c.said);
    Result csv = box.Run({"--table", table, "table", "export", "-"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_NE(csv.out.find("\nBLANK,No Date,,,,12:00:00,00w00,009w08,38n43,,\n"), std::string::npos)
        << csv.out;
    Result chart = box.Run({"--table", table, "chart", "BLANK"});
    EXPECT_EQ(chart.status, 2);
    EXPECT_NE(chart.err.find(std::string("record BLANK: ") + c.said), std::string::npos) << chart.err;
    EXPECT_EQ(ReadFile(table), before);  // readers leave the file as it was
    // An edit of another field keeps the stored date; one that gives a date makes it chartable.
    ASSERT_EQ(box.Run({"--table", table, "table", "edit", "BLANK", "--notes", "asked"}).status, 0);
    EXPECT_NE(ReadFile(table).find(c.stored), std::string::npos);
    EXPECT_NE(box.Run({"--table", table, "table", "check"}).out.find(c.said), std::string::npos);
    ASSERT_EQ(box.Run({"--table", table, "table", "edit", "BLANK", "--date", "1990-05-01"}).status, 0);
    EXPECT_EQ(box.Run({"--table", table, "chart", "BLANK"}).status, 0);
  }
}

// The table library's own table, its count set back as a program that writes the count at close
// leaves it after a crash: the index still names every record.
TEST(ForeignTable, RepairKeepsEveryWholeRecord) {
  Sandbox box;
  WriteFile(box.Path("in.csv"), ReadFile(std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"));
  ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  const std::string table = box.DefaultTable();
  const std::string sound = ReadFile(table);
  const int all = static_cast<unsigned char>(sound[4]);
  ASSERT_EQ(all, 11);

  std::string t = sound;
  t[4] = 0;
  WriteFile(table, t);
  Result check = box.Run({"table", "check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("11 records beyond the count (named by the index"), std::string::npos)
      << check.out;
  Result repair = box.Run({"table", "repair"});
  ASSERT_EQ(repair.status, 0) << repair.err;
  EXPECT_NE(repair.out.find("counted back in 11 records"), std::string::npos) << repair.out;
  EXPECT_EQ(ReadFile(table), sound);

  // Records the index does not name (an append that stopped) are kept in a table beside it.
  std::string index = ReadFile(std::filesystem::path(table).replace_extension(".lix").string());
  t = sound;
  t[4] = 9;
  index[4] = 9;
  WriteFile(table, t);
  WriteFile(std::filesystem::path(table).replace_extension(".lix").string(), index.substr(0, 16 + 9 * 20));
  repair = box.Run({"table", "repair"});
  ASSERT_EQ(repair.status, 0) << repair.err;
  const std::string apart = std::filesystem::path(table).parent_path().string() + "/charts-uncounted.dbf";
  EXPECT_NE(repair.out.find("moved 2 records beyond the count (never counted) to '" + apart + "'"),
            std::string::npos)
      << repair.out;
  EXPECT_EQ(box.Run({"table", "check"}).status, 0);
  Result kept = box.Run({"--table", apart, "table", "list", "--json"});
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(nlohmann::json::parse(kept.out).size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(box.Run({"table", "list", "--json"}).out).size(), 9u);
}

}  // namespace
