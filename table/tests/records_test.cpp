// SPDX-License-Identifier: MIT
// Moving, marking, appending, packing and emptying a table without an index.
#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::ReadBytes;
using tabletest::Table;
using tabletest::TempDir;

class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    fields_ = Fields({Field("NAME", 'C', 10), Field("NUM", 'N', 3)});
    ASSERT_EQ(t_.Create(path_, fields_), 0);
  }
  void Fill(int n) {
    for (int i = 0; i < n; ++i) t_.Append({"R" + std::to_string(i), std::to_string(i)});
  }
  TempDir dir_;
  std::string path_ = dir_.File("r.dbf");
  std::vector<FIELD> fields_;
  Table t_;
  static constexpr int kHeader = 32 * 3 + 1;
  static constexpr int kRecord = 14;
};

TEST_F(Records, EmptyTableEnds) {
  EXPECT_EQ(t_.DB_reccount(), 0);
  EXPECT_EQ(t_.DB_bof(), 1);
  EXPECT_EQ(t_.DB_eof(), 0);
  t_.DB_goto(0);
  t_.DB_skip(1);
  EXPECT_EQ(t_.DB_recno(), 0);
}

TEST_F(Records, OneRecordIsBothEnds) {
  Fill(1);
  t_.DB_goto(0);
  EXPECT_EQ(t_.DB_bof(), 1);
  EXPECT_EQ(t_.DB_eof(), 1);
}

TEST_F(Records, MovesOutOfRangeChangeNothing) {
  Fill(3);
  t_.DB_goto(1);
  ASSERT_EQ(t_.Get(0), "R1");
  for (int32_t n : {-1, 3, 1000, INT32_MIN, INT32_MAX}) {
    t_.DB_goto(n);
    EXPECT_EQ(t_.DB_recno(), 1) << n;
    EXPECT_EQ(t_.Get(0), "R1") << n;
  }
  t_.DB_goto(2);
  EXPECT_EQ(t_.DB_eof(), 1);
  t_.DB_skip(1);
  EXPECT_EQ(t_.DB_recno(), 2);
  t_.DB_goto(0);
  t_.DB_skip(-1);
  EXPECT_EQ(t_.DB_recno(), 0);
  t_.DB_skip(INT32_MIN);  // no overflow of the target position
  t_.DB_goto(2);
  t_.DB_skip(INT32_MAX);
  EXPECT_EQ(t_.DB_recno(), 2);
  t_.DB_skip(-2);
  EXPECT_EQ(t_.Get(0), "R0");
}

TEST_F(Records, AppendBecomesCurrentAndLast) {
  Fill(3);
  t_.DB_goto(0);
  t_.Append({"NEW", "9"});
  EXPECT_EQ(t_.DB_recno(), 3);
  EXPECT_EQ(t_.DB_eof(), 1);
  EXPECT_EQ(t_.DB_reccount(), 4);
  EXPECT_EQ(ReadBytes(path_).size(), static_cast<size_t>(kHeader + 4 * kRecord));
  std::vector<std::string> expect = {"R0", "R1", "R2", "NEW"};
  EXPECT_EQ(t_.Column0(), expect);
}

TEST_F(Records, DeleteThenRecallRestoresTheRecord) {
  Fill(2);
  t_.DB_goto(1);
  auto before = ReadBytes(path_);
  t_.DB_delete();
  EXPECT_EQ(t_.DB_deleted(), 1);
  auto marked = ReadBytes(path_);
  EXPECT_EQ(marked[kHeader + kRecord], '*');
  t_.DB_recall();
  EXPECT_EQ(t_.DB_deleted(), 0);
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(before[kHeader + kRecord], ' ');
}

TEST_F(Records, PackKeepsTheUnmarkedInOrder) {
  Fill(5);
  for (int n : {1, 3}) {
    t_.DB_goto(n);
    t_.DB_delete();
  }
  t_.DB_pack();
  EXPECT_EQ(t_.DB_reccount(), 3);
  EXPECT_EQ(t_.DB_recno(), 0);
  EXPECT_EQ(ReadBytes(path_).size(), static_cast<size_t>(kHeader + 3 * kRecord));
  std::vector<std::string> expect = {"R0", "R2", "R4"};
  EXPECT_EQ(t_.Column0(), expect);
}

TEST_F(Records, PackAcrossBlocksAndOfEverything) {
  // Enough records for several transfer blocks, every third one marked.
  const int n = 12000;
  Fill(n);
  for (int i = 0; i < n; i += 3) {
    t_.DB_goto(i);
    t_.DB_delete();
  }
  t_.DB_pack();
  ASSERT_EQ(t_.DB_reccount(), n - n / 3);
  auto names = t_.Column0();
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (i % 3 == 0) continue;
    ASSERT_EQ(names[k++], "R" + std::to_string(i));
  }
  // All marked: an empty table at position 0.
  for (int32_t i = 0; i < t_.DB_reccount(); ++i) {
    t_.DB_goto(i);
    t_.DB_delete();
  }
  t_.DB_pack();
  EXPECT_EQ(t_.DB_reccount(), 0);
  EXPECT_EQ(t_.DB_recno(), 0);
  EXPECT_EQ(t_.DB_bof(), 1);
  EXPECT_EQ(ReadBytes(path_).size(), static_cast<size_t>(kHeader));
}

TEST_F(Records, ZapLeavesTheHeaderOnly) {
  Fill(4);
  t_.DB_goto(2);
  std::string kept = t_.fieldbuf[0];
  EXPECT_EQ(t_.DB_zap(), 0);
  EXPECT_EQ(t_.DB_reccount(), 0);
  EXPECT_EQ(t_.DB_recno(), 0);
  EXPECT_EQ(std::string(t_.fieldbuf[0]), kept);  // the buffers keep their contents
  auto b = ReadBytes(path_);
  EXPECT_EQ(b.size(), static_cast<size_t>(kHeader));
  EXPECT_EQ(tabletest::I32At(b, 4), 0);
  EXPECT_NE(b[2], 0);  // dated
  t_.Append({"AFTER", "1"});
  EXPECT_EQ(t_.Column0(), std::vector<std::string>{"AFTER"});
}

TEST(RecordsClosed, OperationsOnAClosedObjectDoNothing) {
  Table t;
  t.DB_read();
  t.DB_write();
  t.DB_goto(0);
  t.DB_skip(1);
  t.DB_append();
  t.DB_pack();
  t.DB_delete();
  EXPECT_EQ(t.DB_zap(), -1);
  EXPECT_EQ(t.DB_reccount(), 0);
  EXPECT_EQ(t.DB_reindex(), 1);
  t.Seek("X");
  EXPECT_EQ(t.DB_found(), 0);
  char flat[64] = "untouched";
  t.DB_DBFtoC(flat);
  t.DB_CtoDBF(flat);
  EXPECT_STREQ(flat, "untouched");
  EXPECT_EQ(t.DB_close(), -1);
}

}  // namespace
