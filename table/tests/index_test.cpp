// SPDX-License-Identifier: MIT
// The index file: its bytes, seeking, key order of the moves, and its upkeep by appends,
// packs, empty-outs and rebuilds.
#include <algorithm>
#include <cstring>
#include <random>

#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::I32At;
using tabletest::ReadBytes;
using tabletest::Table;
using tabletest::TempDir;
using tabletest::U16At;
using tabletest::WriteBytes;

class Index : public ::testing::Test {
 protected:
  void SetUp() override {
    fields_ = Fields({Field("NAME", 'C', 6), Field("CODE", 'C', 2)});
    ASSERT_EQ(t_.Create(table_, fields_), 0);
  }
  void Fill(std::initializer_list<const char*> names) {
    int i = 0;
    for (const char* n : names) t_.Append({n, std::to_string(i++)});
  }
  // Keys of the index file in file order.
  std::vector<std::string> FileKeys() {
    auto b = ReadBytes(index_);
    const int size = U16At(b, 8);
    std::vector<std::string> keys;
    for (size_t at = 16; at + size <= b.size(); at += size) {
      keys.emplace_back(b.begin() + at + 4, b.begin() + at + size);
    }
    return keys;
  }
  void ExpectSortedAndComplete() {
    auto b = ReadBytes(index_);
    const int size = U16At(b, 8);
    const int32_t count = I32At(b, 4);
    ASSERT_EQ(count, t_.DB_reccount());
    ASSERT_EQ(b.size(), 16u + static_cast<size_t>(count) * size);
    std::vector<int> seen(count, 0);
    std::string last;
    for (int32_t i = 0; i < count; ++i) {
      const size_t at = 16 + static_cast<size_t>(i) * size;
      const int32_t rec = I32At(b, at);
      ASSERT_TRUE(rec >= 0 && rec < count);
      ++seen[rec];
      std::string key(b.begin() + at + 4, b.begin() + at + size);
      EXPECT_LE(last, key) << i;
      last = key;
    }
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(seen[i], 1) << i;
  }
  TempDir dir_;
  std::string table_ = dir_.File("t.dbf");
  std::string index_ = dir_.File("t.ndx");
  std::vector<FIELD> fields_;
  Table t_;
};

TEST_F(Index, FileLayoutAndKeyOrderOfFields) {
  Fill({"CARLOS", "ANA", "BETO"});
  ASSERT_EQ(t_.CreateIndex(index_, "\x02\x01"), 0);
  auto b = ReadBytes(index_);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(I32At(b, 4), 3);
  EXPECT_EQ(U16At(b, 8), 4 + 8);
  EXPECT_EQ(b[10], 2);
  EXPECT_EQ(b[11], 1);
  EXPECT_EQ(b[12], 0);
  ASSERT_EQ(b.size(), 16u + 3 * 12);
  // Keys are CODE then NAME: "0 CARLOS", "1 ANA   ", "2 BETO  ".
  std::vector<std::string> keys = {"0 CARLOS", "1 ANA  ", "2 BETO "};
  keys[1] += ' ';
  keys[2] += ' ';
  EXPECT_EQ(FileKeys(), keys);
  EXPECT_EQ(I32At(b, 16), 0);
  EXPECT_EQ(t_.DB_recno(), 0);
  EXPECT_EQ(t_.recno, 0);
  EXPECT_STREQ(t_.curkey, "0 CARLOS");
}

TEST_F(Index, EntrySizeAndKeyLimits) {
  auto wide = Fields({Field("A", 'C', 20), Field("B", 'D', 8), Field("C", 'C', 80)});
  Table t;
  ASSERT_EQ(t.Create(dir_.File("w.dbf"), wide), 0);
  t.Append({"X", "20000101", "Y"});
  ASSERT_EQ(t.CreateIndex(dir_.File("w.ndx"), "\x01\x02"), 0);
  EXPECT_EQ(U16At(ReadBytes(dir_.File("w.ndx")), 8), 32);
  t.DB_close();
  ASSERT_EQ(t.Use(dir_.File("w.dbf")), 0);
  // 20 + 80 = 100 characters: too long for the key area.
  EXPECT_EQ(t.CreateIndex(dir_.File("x.ndx"), "\x01\x03"), -1);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("x.ndx")));
  EXPECT_EQ(t.CreateIndex(dir_.File("x.ndx"), "\x04"), -1);                  // no field 4
  EXPECT_EQ(t.CreateIndex(dir_.File("x.ndx"), "\x01\x01\x01\x01\x01\x01"), -1);  // six fields
  EXPECT_EQ(t.ndxname[0], '\0');
  EXPECT_EQ(t.CreateIndex(dir_.File("x.ndx"), "\x02\x02\x02\x02\x02"), 0);   // five: 40
  EXPECT_EQ(t.CreateIndex(dir_.File("y.ndx"), ""), 0);                       // nothing
  EXPECT_FALSE(std::filesystem::exists(dir_.File("y.ndx")));
  EXPECT_STREQ(t.ndxname, dir_.File("x.ndx").c_str());  // the earlier index stays
}

TEST_F(Index, SeekFindsTheFirstOfAPrefix) {
  Fill({"AD", "AC", "AB", "AC"});
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  struct {
    const char* key;
    int found;
    int32_t position;  // after the seek; 2 means unchanged from the start position
  } cases[] = {{"AC", 1, 1}, {"A", 1, 0}, {"AD", 1, 3}, {"AB", 1, 0}, {"AE", 0, 2},
               {"0", 0, 2},  {"", 1, 0},  {"AC    ", 1, 1}, {"AC     X", 0, 2}};
  for (const auto& c : cases) {
    t_.DB_goto(2);
    t_.Seek(c.key);
    EXPECT_EQ(t_.DB_found(), c.found) << c.key;
    EXPECT_EQ(t_.DB_recno(), c.position) << c.key;
    if (c.found && std::strlen(c.key) >= 2) {
      EXPECT_EQ(t_.Get(0).substr(0, 2), std::string(c.key).substr(0, 2)) << c.key;
    }
  }
  t_.Seek("AC");
  EXPECT_EQ(t_.recno, 1);  // the first AC in key order is record 1, appended before record 3
}

TEST_F(Index, SeekOverManyKeysFindsEachOne) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("K" + std::to_string(1000 + 3 * i));
  std::mt19937 rng(7);
  std::shuffle(names.begin(), names.end(), rng);
  for (const auto& n : names) t_.Append({n, "x"});
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  for (int i = 0; i < 300; ++i) {
    t_.Seek("K" + std::to_string(1000 + 3 * i));
    ASSERT_EQ(t_.DB_found(), 1) << i;
    EXPECT_EQ(t_.DB_recno(), i);
    t_.Seek("K" + std::to_string(1001 + 3 * i));
    EXPECT_EQ(t_.DB_found(), 0) << i;
  }
}

TEST_F(Index, SeekOnOneEntryAndOnEmpty) {
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  t_.Seek("X");
  EXPECT_EQ(t_.DB_found(), 0);
  Fill({"ONLY"});
  for (const char* key : {"A", "Z", "ONLY"}) {
    t_.Seek(key);
    EXPECT_EQ(t_.DB_found(), std::string(key) == "ONLY" ? 1 : 0) << key;
    EXPECT_EQ(t_.DB_recno(), 0);
  }
}

TEST_F(Index, AccentsAreFoldedOnBothSides) {
  Fill({"JOAO", "JO\xC3O", "MARIA"});
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  t_.Seek("JO\xC3O");
  ASSERT_EQ(t_.DB_found(), 1);
  EXPECT_EQ(t_.DB_recno(), 0);
  EXPECT_EQ(t_.Get(0), "JOAO");
  t_.DB_skip(1);
  EXPECT_EQ(t_.Get(0), "JO\xC3O");
  EXPECT_STREQ(t_.curkey, "JOAO  ");
  t_.Seek("JOAO");
  EXPECT_EQ(t_.DB_found(), 1);
}

TEST_F(Index, MovesCountInKeyOrder) {
  Fill({"CARLOS", "ANA", "BETO"});
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  EXPECT_EQ(t_.Column0(), (std::vector<std::string>{"ANA", "BETO", "CARLOS"}));
  EXPECT_EQ(t_.DB_eof(), 1);
  EXPECT_EQ(t_.DB_recno(), 2);
  EXPECT_EQ(t_.recno, 0);
  t_.DB_goto(0);
  EXPECT_EQ(t_.DB_bof(), 1);
  EXPECT_EQ(t_.recno, 1);
}

TEST_F(Index, AppendInsertsInKeyOrder) {
  Fill({"ANA", "CARLOS"});
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  t_.Append({"BETO", "9"});
  EXPECT_EQ(t_.DB_recno(), 1);
  EXPECT_EQ(t_.recno, 2);
  EXPECT_EQ(t_.Get(0), "BETO");
  EXPECT_EQ(t_.Column0(), (std::vector<std::string>{"ANA", "BETO", "CARLOS"}));
  // The same key twice: the later follows the earlier.
  t_.Append({"BETO", "A"});
  EXPECT_EQ(t_.DB_recno(), 2);
  t_.DB_goto(1);
  EXPECT_EQ(t_.Get(1), "9");
  t_.DB_goto(2);
  EXPECT_EQ(t_.Get(1), "A");
  t_.Append({"AAA", "0"});
  EXPECT_EQ(t_.DB_recno(), 0);
  t_.Append({"ZZZ", "0"});
  EXPECT_EQ(t_.DB_recno(), 5);
  ExpectSortedAndComplete();
}

TEST_F(Index, AppendsInRandomOrderAcrossBlocksStaySorted) {
  ASSERT_EQ(t_.CreateIndex(index_, "\x01\x02"), 0);
  std::mt19937 rng(3);
  for (int i = 0; i < 9000; ++i) {
    const std::string name = std::to_string(rng() % 100000);
    t_.Append({name, std::to_string(i % 100)});
    ASSERT_EQ(t_.Get(0), name);
  }
  ExpectSortedAndComplete();
}

// Keys that are prefixes of each other, equal keys, and keys ended early by zero bytes (a field
// text not padded with blanks, so that the key is compared only up to its first zero): each
// append lands where a walk from the end of the index would put it, after every entry whose
// key, over the new key's length, is not greater. The file's entries are compared byte for byte
// with that walk.
TEST_F(Index, AppendPlacesEachKeyAfterEveryKeyNotAboveIt) {
  ASSERT_EQ(t_.CreateIndex(index_, "\x01\x02"), 0);
  const char* names[] = {"A", "AB", "ABA", "B", "", "AB", "BA", "Z"};  // "Z" left unpadded
  const char* codes[] = {"11", "2 ", "12", "21"};
  std::vector<std::string> model;  // entries: record number, then the key of 8 bytes
  std::mt19937 rng(11);
  auto in_key_order = [&] {
    for (size_t i = 1; i < model.size(); ++i) {
      if (std::strncmp(model[i - 1].data() + 4, model[i].data() + 4, 8) > 0) return false;
    }
    return true;
  };
  int32_t n = 0;
  for (; n < 400 && in_key_order(); ++n) {
    const std::string name = names[rng() % 8], code = codes[rng() % 4];
    const bool padded = name != "Z";
    std::memset(t_.fieldbuf[0], 0, 8);
    std::memset(t_.fieldbuf[1], 0, 4);
    std::memcpy(t_.fieldbuf[0], name.data(), name.size());  // zero-padded to the width
    std::memcpy(t_.fieldbuf[1], code.data(), code.size());
    if (padded) strsetsz(t_.fieldbuf[0], 6);  // or blank-padded, as a conversion leaves it
    ASSERT_EQ(t_.DB_append(), 0);
    std::string key(8, '\0');
    std::memcpy(key.data(), name.data(), name.size());
    if (padded) std::memset(key.data() + name.size(), ' ', 6 - name.size());
    std::memcpy(key.data() + 6, code.data(), code.size());
    const size_t length = strnlen(key.c_str(), 8);
    size_t p = model.size();
    while (p > 0 && std::memcmp(key.data(), model[p - 1].data() + 4, length) < 0) --p;
    std::string entry(4, '\0');
    for (int b = 0; b < 4; ++b) entry[b] = static_cast<char>(n >> (8 * b));
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(p), entry + key);
    ASSERT_EQ(t_.DB_recno(), static_cast<int32_t>(p)) << "append " << n;
  }
  EXPECT_EQ(n, 400);
  const std::vector<uint8_t> bytes = ReadBytes(index_);
  std::string expected;
  for (const std::string& e : model) expected += e;
  EXPECT_EQ(std::string(bytes.begin() + 16, bytes.end()), expected);
}

TEST_F(Index, PackRebuildsAndShrinksTheIndex) {
  Fill({"E", "D", "C", "B", "A"});
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  t_.Seek("D");
  t_.DB_delete();
  t_.Seek("B");
  t_.DB_delete();
  t_.DB_pack();
  EXPECT_EQ(t_.DB_reccount(), 3);
  EXPECT_EQ(ReadBytes(index_).size(), 16u + 3 * 10);
  EXPECT_EQ(t_.DB_recno(), 0);
  EXPECT_EQ(t_.Get(0), "A");
  EXPECT_EQ(t_.Column0(), (std::vector<std::string>{"A", "C", "E"}));
  ExpectSortedAndComplete();
}

TEST_F(Index, ZapEmptiesTheIndex) {
  Fill({"B", "A"});
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  EXPECT_EQ(t_.DB_zap(), 0);
  auto b = ReadBytes(index_);
  ASSERT_EQ(b.size(), 16u);
  EXPECT_EQ(I32At(b, 4), 0);
  EXPECT_NE(b[2], 0);
  EXPECT_EQ(t_.DB_recno(), 0);
  t_.Append({"C", "1"});
  ExpectSortedAndComplete();
}

TEST_F(Index, ReindexRebuildsFromTheTable) {
  Fill({"B", "C", "A"});
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  // Change a key in the table behind the index's back, then rebuild.
  t_.Seek("C");
  t_.Set({"0", "1"});
  t_.DB_write();
  EXPECT_EQ(t_.DB_reindex(), 0);
  EXPECT_EQ(t_.Column0(), (std::vector<std::string>{"0", "A", "B"}));
  ExpectSortedAndComplete();
  t_.DB_close();
  Table u;
  EXPECT_EQ(u.DB_reindex(), 1);
  ASSERT_EQ(u.Use(table_, index_), 0);
  EXPECT_EQ(u.Column0(), (std::vector<std::string>{"0", "A", "B"}));
}

TEST_F(Index, SortAndSwapOfEntries) {
  Fill({"D", "B", "C", "A"});
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  t_.swap_index(0, 3);
  EXPECT_STREQ(t_.get_index(0), "D     ");
  EXPECT_STREQ(t_.get_index(3), "A     ");
  t_.swap_index(0, 4);  // out of range: nothing
  EXPECT_STREQ(t_.get_index(4), "");
  t_.DB_index(1, 3);
  EXPECT_STREQ(t_.get_index(0), "D     ");
  EXPECT_STREQ(t_.get_index(1), "A     ");
  t_.DB_index(0, 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t_.get_index(i)[0], "ABCD"[i]);
  EXPECT_EQ(t_.DB_read_index(2), 2);
  EXPECT_EQ(t_.ndxpos, 2);
  EXPECT_EQ(t_.DB_read_index(4), t_.recno);  // not below the count: nothing read
  EXPECT_EQ(t_.DB_read_index(-1), t_.recno);
  EXPECT_EQ(t_.ndxpos, 2);
}

TEST_F(Index, UseWithMissingOrDamagedIndex) {
  Fill({"B", "A", "C"});
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  t_.DB_close();
  Table u;
  EXPECT_EQ(u.Use(table_, dir_.File("none.ndx")), -1);
  EXPECT_EQ(u.isopen, 0);
  EXPECT_EQ(u.ndxname[0], '\0');
  ASSERT_EQ(u.Use(table_, index_), 0);
  EXPECT_EQ(u.Get(0), "A");
  u.DB_close();

  const auto good = ReadBytes(index_);
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  } cases[] = {
      {"entry size not 4 + key", [](std::vector<uint8_t>& b) { b[8] = 11; }},
      {"huge entry size", [](std::vector<uint8_t>& b) { b[8] = 0xFF; b[9] = 0xFF; }},
      {"key field beyond the table", [](std::vector<uint8_t>& b) { b[10] = 3; }},
      {"no key field", [](std::vector<uint8_t>& b) { b[10] = 0; }},
      {"no end of the key specification", [](std::vector<uint8_t>& b) {
         for (int i = 10; i < 16; ++i) b[i] = 1;
       }},
      {"count unlike the table", [](std::vector<uint8_t>& b) { b[4] = 2; }},
      {"negative count", [](std::vector<uint8_t>& b) { b[4] = b[5] = b[6] = b[7] = 0xFF; }},
      {"file shorter than its entries", [](std::vector<uint8_t>& b) { b.resize(30); }},
      {"file shorter than its header", [](std::vector<uint8_t>& b) { b.resize(8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = good;
    c.damage(b);
    WriteBytes(index_, b);
    Table v;
    EXPECT_EQ(v.Use(table_, index_), -2);
    EXPECT_EQ(v.isopen, 0);
    EXPECT_EQ(v.ndxname[0], '\0');
    EXPECT_EQ(v.DB_close(), -1);
  }
}

}  // namespace
