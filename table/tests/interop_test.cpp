// SPDX-License-Identifier: MIT
// Tables written here read by an independent dBase implementation, and tables it writes opened,
// changed and indexed here.
#include <cstdio>
#include <sstream>

#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::Table;
using tabletest::TempDir;

const std::string kPeer = std::string(ORBEXA_SOURCE_DIR) + "/table/tests/interop/dbf_peer.py";

// Runs the peer and returns its output lines.
std::vector<std::string> Peer(const std::string& command, const std::string& path) {
  const std::string cmd = "/usr/bin/python3 " + kPeer + " " + command + " '" + path + "' 2>&1";
  std::vector<std::string> lines;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return lines;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string s(line);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    lines.push_back(s);
  }
  EXPECT_EQ(pclose(pipe), 0) << cmd;
  return lines;
}

std::string Hex(const std::string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(Interop, OurTablesReadThere) {
  TempDir dir;
  const std::string path = dir.File("ours.dbf");
  FIELD num = Field("AMOUNT", 'N', 7);
  num.decimals = 2;
  auto fields = Fields({Field("NAME", 'C', 20), Field("BORN", 'D', 8), num,
                        Field("CITY", 'C', 10)});
  struct Row {
    std::string name, born, amount, city;
    bool deleted;
  };
  const std::vector<Row> rows = {
      {"S\xE3o Jo\xE3o", "19950321", "  12.50", "RIO", false},
      {"\xD1" "and\xFA", "20010102", "   0.00", "", true},
      {"ANA", "        ", "-100.25", "LISBOA", false},
      {"Fran\xE7ois M\xFCller", "19690720", "   1.00", "Z\xFCrich", false},
  };
  {
    Table t;
    ASSERT_EQ(t.Create(path, fields), 0);
    for (const Row& r : rows) {
      t.Append({r.name, r.born, r.amount, r.city});
      if (r.deleted) t.DB_delete();
    }
    ASSERT_EQ(t.DB_close(), 0);
  }
  std::vector<std::string> expected = {
      "field NAME C 20 0", "field BORN D 8 0", "field AMOUNT N 7 2", "field CITY C 10 0",
      "count 4"};
  for (const Row& r : rows) {
    std::string born = r.born == "        " ? "None" : r.born;
    std::ostringstream amount;
    amount << std::stod(r.amount);
    expected.push_back("record " + std::string(r.deleted ? "*" : "-") + " " + Hex(r.name) +
                       " " + born + " " + Hex(amount.str()) + " " + Hex(r.city));
  }
  EXPECT_EQ(Peer("dump", path), expected);
}

TEST(Interop, TheirTablesWorkHere) {
  TempDir dir;
  const std::string path = dir.File("theirs.dbf");
  const std::string index = dir.File("theirs.ndx");
  ASSERT_TRUE(Peer("write", path).empty());

  Table t;
  ASSERT_EQ(t.Use(path), 0);
  ASSERT_EQ(t.nfields, 3);
  ASSERT_EQ(t.DB_reccount(), 4);
  struct Rec {
    bool deleted;
    const char* name;
    const char* born;
    const char* city;
  } theirs[] = {{false, "S\xE3o Jo\xE3o", "19950321", "RIO"},
                {true, "ANA", "", "X"},
                {false, "BETO", "20010102", ""},
                {false, "\xC1LVARO", "19690720", "LISBOA"}};
  for (int i = 0; i < 4; ++i) {
    t.DB_goto(i);
    EXPECT_EQ(t.DB_deleted(), theirs[i].deleted ? 1 : 0) << i;
    EXPECT_EQ(t.Get(0), theirs[i].name) << i;
    EXPECT_EQ(t.Get(1), theirs[i].born) << i;
    EXPECT_EQ(t.Get(2), theirs[i].city) << i;
  }

  t.Append({"ZECA", "19800515", "PORTO"});
  t.DB_pack();
  ASSERT_EQ(t.DB_reccount(), 4);
  ASSERT_EQ(t.CreateIndex(index, "\x01"), 0);
  EXPECT_EQ(t.Column0(), (std::vector<std::string>{"\xC1LVARO", "BETO", "S\xE3o Jo\xE3o", "ZECA"}));
  t.Seek("ALV");
  EXPECT_EQ(t.DB_found(), 1);
  EXPECT_EQ(t.Get(2), "LISBOA");
  t.Seek("S\xC3O");  // folded on both sides
  EXPECT_EQ(t.DB_found(), 0);  // "SAO" is not "Sao": case stays
  t.Seek("Sao");
  EXPECT_EQ(t.DB_found(), 1);
  ASSERT_EQ(t.DB_close(), 0);

  Table u;
  ASSERT_EQ(u.Use(path, index), 0);
  u.Seek("ZECA");
  ASSERT_EQ(u.DB_found(), 1);
  EXPECT_EQ(u.Get(1), "19800515");
  u.DB_close();

  const std::vector<std::string> expected = {
      "field NAME C 20 0", "field BORN D 8 0", "field CITY C 10 0", "count 4",
      "record - " + Hex("S\xE3o Jo\xE3o") + " 19950321 " + Hex("RIO"),
      "record - " + Hex("BETO") + " 20010102 ",
      "record - " + Hex("\xC1LVARO") + " 19690720 " + Hex("LISBOA"),
      "record - " + Hex("ZECA") + " 19800515 " + Hex("PORTO")};
  EXPECT_EQ(Peer("dump", path), expected);
}

}  // namespace
