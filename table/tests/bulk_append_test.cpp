// SPDX-License-Identifier: MIT
// Many records in one call: the files end byte for byte as the same records appended one at a
// time leave them (records, header, index entries and their order), and a refused call
// changes nothing.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "bulk_append.h"
#include "table_audit.h"
#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::ReadBytes;
using tabletest::Table;
using tabletest::TempDir;

#if LEDRIX_EDITION == 1
constexpr int kDateSlot = 10;
#else
constexpr int kDateSlot = 8;
#endif

// KEY C6, NAME C8, BORN D8: the flat record is 7 + 9 + (date slot + 1) bytes.
std::vector<FIELD> TheFields() {
  return Fields({Field("KEY", 'C', 6), Field("NAME", 'C', 8), Field("BORN", 'D', 8)});
}
constexpr int kFlatSize = 7 + 9 + kDateSlot + 1;

struct Row {
  std::string key, name;
  int day;
};

// The flat record of a row, its date 19xx-03-day in date order 1 (day, month, year).
std::string Flat(const Row& r) {
  std::string flat(kFlatSize, '\0');
  std::memcpy(&flat[0], r.key.data(), std::min<size_t>(r.key.size(), 6));
  std::memcpy(&flat[7], r.name.data(), std::min<size_t>(r.name.size(), 8));
  char date[16];
  if (kDateSlot == 10) {
    std::snprintf(date, sizeof date, "%02d/03/19%02d", r.day % 28 + 1, (r.day % 100 + 100) % 100);
  } else {
    std::snprintf(date, sizeof date, "%02d0319%02d", r.day % 28 + 1, r.day % 100);
  }
  std::memcpy(&flat[16], date, kDateSlot);
  return flat;
}

std::string Flats(const std::vector<Row>& rows) {
  std::string all;
  for (const Row& r : rows) all += Flat(r);
  return all;
}

struct Case {
  const char* name;
  const char* keyspec;      // empty: no index
  std::vector<Row> before;  // appended one by one before the call
  std::vector<Row> rows;    // the call's records
  bool zero_padded_before;  // the earlier records' texts padded with zero bytes, not blanks
};

std::vector<Row> Shuffled(int n, const char* prefix, unsigned seed) {
  std::vector<Row> rows;
  for (int i = 0; i < n; ++i) {
    rows.push_back({prefix + std::to_string(i % (n / 3 + 1)), "N" + std::to_string(i), i});
  }
  std::shuffle(rows.begin(), rows.end(), std::mt19937(seed));
  return rows;
}

std::vector<Case> Cases() {
  const std::vector<Row> some = {{"CARLOS", "C", 3}, {"ANA", "A", 1}, {"BETO", "B", 2}};
  return {
      {"no index, empty table", "", {}, Shuffled(40, "K", 1), false},
      {"no index, records there", "", some, Shuffled(40, "K", 2), false},
      {"index, empty table", "\x01", {}, Shuffled(300, "K", 3), false},
      // Equal keys: the new ones after the old ones and in the order given; accents folded.
      {"index, equal and folded keys", "\x01",
       {{"ANA", "old", 1}, {"BETO", "old", 2}, {"JOAO", "old", 3}},
       {{"BETO", "new1", 4}, {"ANA", "new1", 5}, {"JO\xC3O", "new", 6}, {"BETO", "new2", 7},
        {"AAA", "first", 8}, {"ZZZ", "last", 9}, {"ANA", "new2", 10}},
       false},
      {"index on two fields", "\x02\x01", Shuffled(50, "K", 4), Shuffled(200, "K", 5), false},
      // Keys with zero bytes (texts put in without padding): a single append compares them
      // over their length only, so that A lands after ABC and the entries are out of order.
      {"index with zero-padded keys", "\x01",
       {{"AB", "x", 1}, {"ABC", "y", 2}, {"A", "z", 3}},
       {{"AB", "new", 4}, {"A", "new", 5}, {"ABD", "new", 6}},
       true},
  };
}

void AppendOneByOne(Table& t, const std::vector<Row>& rows, bool zero_padded) {
  for (const Row& r : rows) {
    std::string flat = Flat(r);
    t.DB_CtoDBF(flat.data());
    if (zero_padded) {
      const std::string* texts[] = {&r.key, &r.name};
      for (int f = 0; f < 2; ++f) {
        const size_t width = static_cast<size_t>(t.fieldlen[f]);
        std::memset(t.fieldbuf[f], 0, width + 1);
        std::memcpy(t.fieldbuf[f], texts[f]->data(), std::min(texts[f]->size(), width));
      }
    }
    ASSERT_EQ(t.DB_append(), 0);
  }
}

// Makes the table (and index) of `c.before` at `table` / `index`, leaves it open.
void Prepare(Table& t, const Case& c, const std::string& table, const std::string& index) {
  auto fields = TheFields();
  ASSERT_EQ(t.Create(table, fields), 0);
  if (*c.keyspec != 0) {
    ASSERT_EQ(t.CreateIndex(index, c.keyspec), 0);
  }
  AppendOneByOne(t, c.before, c.zero_padded_before);
}

class BulkAppend : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = getdf(); setdf(1); }
  void TearDown() override { setdf(saved_); }
  int16_t saved_ = 1;
  TempDir dir_;
};

TEST_F(BulkAppend, FilesAreThoseOfSingleAppends) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string one_t = dir_.File("one.dbf"), one_n = dir_.File("one.ndx");
    const std::string many_t = dir_.File("many.dbf"), many_n = dir_.File("many.ndx");
    Table one, many;
    Prepare(one, c, one_t, one_n);
    Prepare(many, c, many_t, many_n);
    ASSERT_FALSE(HasFatalFailure());
    AppendOneByOne(one, c.rows, false);
    // In two calls, the second with the rest.
    const size_t split = c.rows.size() / 3;
    const std::string first = Flats({c.rows.begin(), c.rows.begin() + split});
    const std::string rest = Flats({c.rows.begin() + split, c.rows.end()});
    ASSERT_EQ(DB_append_records(&many, first.data(), kFlatSize, static_cast<int32_t>(split)), 0);
    ASSERT_EQ(DB_append_records(&many, rest.data(), kFlatSize,
                                static_cast<int32_t>(c.rows.size() - split)),
              0);
    // The same current record, position and buffers.
    EXPECT_EQ(many.DB_recno(), one.DB_recno());
    EXPECT_EQ(many.recno, one.recno);
    EXPECT_EQ(many.DB_reccount(), one.DB_reccount());
    for (int f = 0; f < 3; ++f) EXPECT_STREQ(many.fieldbuf[f], one.fieldbuf[f]) << f;
    EXPECT_EQ(0, std::memcmp(many.curkey, one.curkey, sizeof many.curkey));
    ASSERT_EQ(one.DB_close(), 0);
    ASSERT_EQ(many.DB_close(), 0);
    EXPECT_EQ(ReadBytes(many_t), ReadBytes(one_t));
    if (*c.keyspec != 0) {
      EXPECT_EQ(ReadBytes(many_n), ReadBytes(one_n));
      if (!c.zero_padded_before) {
        EXPECT_EQ(tabletest::AuditTable(many_t, many_n).problem, "");
      }
    }
  }
}

// Enough records that the merged index is written in many blocks, both beyond the old count and
// in place among the old entries: with keys all different the entries are those of the index
// rebuilt from the table, and the last record given is current.
TEST_F(BulkAppend, ManyRecordsMergeAsTheRebuiltIndexSortsThem) {
  const std::string table = dir_.File("big.dbf"), index = dir_.File("big.ndx");
  std::vector<Row> rows;
  constexpr int64_t kRows = 400000;
  for (int64_t i = 0; i < kRows; ++i) {
    std::string key(6, 'A');  // the keys of 0 .. kRows - 1 in letters, shuffled
    int64_t n = i * 7919 % kRows;
    for (int k = 5; k >= 0; --k, n /= 26) key[static_cast<size_t>(k)] += static_cast<char>(n % 26);
    rows.push_back({key, "N", static_cast<int>(i)});
  }
  Table t;
  auto fields = TheFields();
  ASSERT_EQ(t.Create(table, fields), 0);
  ASSERT_EQ(t.CreateIndex(index, "\x01"), 0);
  // Every third key first, so that the second call's keys fall among them.
  std::vector<Row> first, rest;
  for (size_t i = 0; i < rows.size(); ++i) (i % 3 == 0 ? first : rest).push_back(rows[i]);
  const std::string a = Flats(first), b = Flats(rest);
  ASSERT_EQ(DB_append_records(&t, a.data(), kFlatSize, static_cast<int32_t>(first.size())), 0);
  ASSERT_EQ(DB_append_records(&t, b.data(), kFlatSize, static_cast<int32_t>(rest.size())), 0);
  EXPECT_EQ(t.Get(0), rest.back().key);
  EXPECT_EQ(t.recno, static_cast<int32_t>(rows.size()) - 1);
  const std::vector<uint8_t> appended = ReadBytes(index);
  ASSERT_EQ(t.DB_reindex(), 0);
  EXPECT_TRUE(ReadBytes(index) == appended);
  ASSERT_EQ(t.DB_close(), 0);
  EXPECT_EQ(tabletest::AuditTable(table, index).problem, "");
}

TEST_F(BulkAppend, RefusalsChangeNothing) {
  const std::string table = dir_.File("t.dbf"), index = dir_.File("t.ndx");
  Case c{"", "\x01", {{"ANA", "A", 1}, {"BETO", "B", 2}}, {}, false};
  Table t;
  Prepare(t, c, table, index);
  ASSERT_FALSE(HasFatalFailure());
  t.DB_goto(0);
  const std::vector<uint8_t> table_before = ReadBytes(table), index_before = ReadBytes(index);
  const std::string flats = Flats({{"CARLOS", "C", 3}});
  struct Refusal {
    const char* name;
    const char* flat;
    int32_t size, count;
    int16_t result;
    int error;
  } refusals[] = {
      {"a flat size not the table's", flats.data(), kFlatSize - 1, 1, -1, EINVAL},
      {"a larger flat size", flats.data(), kFlatSize + 1, 1, -1, EINVAL},
      {"a negative count", flats.data(), kFlatSize, -1, -1, EINVAL},
      {"no records given", nullptr, kFlatSize, 1, -1, EINVAL},
      {"nothing to append", flats.data(), kFlatSize, 0, 0, 0},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    errno = 0;
    EXPECT_EQ(DB_append_records(&t, r.flat, r.size, r.count), r.result);
    EXPECT_EQ(errno, r.error);
    EXPECT_EQ(t.DB_reccount(), 2);
    EXPECT_EQ(t.DB_recno(), 0);
    EXPECT_EQ(t.Get(0), "ANA");
    EXPECT_EQ(ReadBytes(table), table_before);
    EXPECT_EQ(ReadBytes(index), index_before);
  }
  errno = 0;
  EXPECT_EQ(DB_append_records(nullptr, flats.data(), kFlatSize, 1), -1);
  EXPECT_EQ(errno, EINVAL);
  ASSERT_EQ(t.DB_close(), 0);
  errno = 0;
  EXPECT_EQ(DB_append_records(&t, flats.data(), kFlatSize, 1), -1);  // closed
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace
