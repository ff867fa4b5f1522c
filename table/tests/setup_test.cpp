// SPDX-License-Identifier: MIT
// Setting up a table and its index: the three paths and the messages of their failures.
#include <string>
#include <vector>

#include "host_hooks.h"
#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::Table;
using tabletest::TempDir;

struct Box {
  std::string text, caption;
  unsigned style;
};

class Setup : public ::testing::Test {
 protected:
  void SetUp() override {
    owlhost::SetMessageBoxHandler([this](void*, const char* text, const char* caption,
                                         unsigned style) {
      boxes_.push_back({text, caption, style});
      return 1;
    });
#if LEDRIX_EDITION == 3
    module_.SetString(10001, "Error");
    module_.SetString(10044, "Table not created");
    module_.SetString(10045, "Table not opened");
    module_.SetString(10046, "Table and index not opened");
#endif
    fields_ = Fields({Field("NAME", 'C', 10), Field("CITY", 'C', 10)});
  }
  void TearDown() override { owlhost::SetMessageBoxHandler(nullptr); }
  int16_t Run(Table& t, const std::string& table, const std::string& index,
              const char* keyspec = "\x01") {
    return t.DB_setup(const_cast<char*>(table.c_str()), const_cast<char*>(index.c_str()),
                      fields_.data(), const_cast<char*>(keyspec));
  }
  Table Make() {
#if LEDRIX_EDITION == 3
    return Table(&module_);
#else
    return Table();
#endif
  }
  TempDir dir_;
  std::vector<FIELD> fields_;
  std::vector<Box> boxes_;
#if LEDRIX_EDITION == 3
  TModule module_{"HOST"};
#endif
};

#if LEDRIX_EDITION == 3
const char* const kCaption = "Error";
const char* const kTexts[3] = {"Table not created", "Table not opened",
                               "Table and index not opened"};
#else
const char* const kCaption = "Mensagem de erro";
const char* const kTexts[3] = {"Erro em criar arquivo de dados", "Erro em abrir arquivo de dados",
                               "Erro em abrir arquivo de \xEDndices"};
#endif

TEST_F(Setup, CreatesThenOpens) {
  const std::string table = dir_.File("s.dbf"), index = dir_.File("s.ndx");
  {
    Table t = Make();
    ASSERT_EQ(Run(t, table, index), 1);
    EXPECT_EQ(t.isopen, 1);
    EXPECT_STREQ(t.ndxname, index.c_str());
    t.Append({"ZECA", "RIO"});
    t.Append({"ANA", "SAO PAULO"});
  }
  // Table present, index missing: opened and indexed.
  std::filesystem::remove(index);
  {
    Table t = Make();
    ASSERT_EQ(Run(t, table, index), 1);
    EXPECT_TRUE(std::filesystem::exists(index));
    EXPECT_EQ(t.Column0(), (std::vector<std::string>{"ANA", "ZECA"}));
  }
  // Both present: opened with the index.
  {
    Table t = Make();
    ASSERT_EQ(Run(t, table, index), 1);
    t.Seek("ZE");
    EXPECT_EQ(t.DB_found(), 1);
  }
  // An empty key specification creates no index; the table is still set up.
  {
    Table t = Make();
    ASSERT_EQ(Run(t, dir_.File("n.dbf"), dir_.File("n.ndx"), ""), 1);
    EXPECT_EQ(t.ndxname[0], '\0');
    EXPECT_FALSE(std::filesystem::exists(dir_.File("n.ndx")));
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Setup, EachFailureShowsItsMessage) {
  // Table cannot be created (no such directory).
  {
    Table t = Make();
    EXPECT_EQ(Run(t, dir_.File("missing/s.dbf"), dir_.File("s.ndx")), 0);
    EXPECT_EQ(t.isopen, 0);
  }
  // Table present but not a table, index missing.
  tabletest::WriteBytes(dir_.File("bad.dbf"), std::vector<uint8_t>(40, 'x'));
  {
    Table t = Make();
    EXPECT_EQ(Run(t, dir_.File("bad.dbf"), dir_.File("bad.ndx")), 0);
  }
  // Both present, the index unusable.
  {
    Table t = Make();
    ASSERT_EQ(Run(t, dir_.File("ok.dbf"), dir_.File("ok.ndx")), 1);
  }
  tabletest::WriteBytes(dir_.File("ok.ndx"), std::vector<uint8_t>(3, 0));
  {
    Table t = Make();
    EXPECT_EQ(Run(t, dir_.File("ok.dbf"), dir_.File("ok.ndx")), 0);
    EXPECT_EQ(t.isopen, 0);
  }
  ASSERT_EQ(boxes_.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(boxes_[i].caption, kCaption);
    EXPECT_EQ(boxes_[i].text, kTexts[i]);
    EXPECT_EQ(boxes_[i].style, 0u);
  }
}

}  // namespace
