// SPDX-License-Identifier: MIT
// The long operations yield through MsgLoop, and the reorganising ones hold real byte-range
// locks on the files while they rewrite them.
#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "host_hooks.h"
#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::Table;
using tabletest::TempDir;

// Whether another open file description would be refused a write lock on [offset, +length)
// of `path` (locks of this process count, being of a different kind).
bool Locked(const std::string& path, off_t offset, off_t length) {
  int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = length;
  const bool ok = ::fcntl(fd, F_OFD_GETLK, &fl) == 0;
  ::close(fd);
  return ok && fl.l_type != F_UNLCK;
}

class YieldsAndLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    fields_ = Fields({Field("NAME", 'C', 8)});
    ASSERT_EQ(t_.Create(table_, fields_), 0);
    for (int i = 0; i < 50; ++i) t_.Append({std::to_string(100 - i)});
    owlhost::SetMessagePump([this] {
      ++yields_;
      if (probe_) probe_();
      return 0;
    });
  }
  void TearDown() override { owlhost::SetMessagePump(nullptr); }
  int Count(const std::function<void()>& op) {
    yields_ = 0;
    op();
    return yields_;
  }
  TempDir dir_;
  std::string table_ = dir_.File("y.dbf"), index_ = dir_.File("y.ndx");
  std::vector<FIELD> fields_;
  Table t_;
  int yields_ = 0;
  std::function<void()> probe_;
};

TEST_F(YieldsAndLocks, LongOperationsYield) {
  EXPECT_GE(Count([&] { ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0); }), 50);
  EXPECT_GE(Count([&] { t_.Seek("77"); }), 1);
  EXPECT_EQ(t_.DB_found(), 1);
  EXPECT_GE(Count([&] { t_.DB_reindex(); }), 50);
  EXPECT_GE(Count([&] { t_.DB_index(0, 49); }), 1);
  EXPECT_GE(Count([&] { t_.Append({"0"}); }), 1);  // shifts every entry
  t_.DB_goto(3);
  t_.DB_delete();
  EXPECT_GE(Count([&] { t_.DB_pack(); }), 2 * 50);  // compaction and rebuild
}

TEST_F(YieldsAndLocks, PackAndReindexLockBothFiles) {
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  const off_t table_bytes = 65 + 50 * 9;
  const off_t index_bytes = 16 + 50 * 12;
  int checks = 0;
  probe_ = [&] {
    ++checks;
    EXPECT_TRUE(Locked(table_, 0, 1));
    EXPECT_TRUE(Locked(table_, table_bytes - 1, 1));
    EXPECT_TRUE(Locked(index_, 0, 1));
    EXPECT_TRUE(Locked(index_, index_bytes - 1, 1));
  };
  t_.DB_reindex();
  t_.DB_pack();
  probe_ = nullptr;
  EXPECT_GT(checks, 0);
  EXPECT_FALSE(Locked(table_, 0, table_bytes));
  EXPECT_FALSE(Locked(index_, 0, index_bytes));
}

TEST_F(YieldsAndLocks, AppendHoldsTheHeaderLock) {
  ASSERT_EQ(t_.CreateIndex(index_, "\x01"), 0);
  int checks = 0;
  probe_ = [&] {
    ++checks;
    EXPECT_TRUE(Locked(table_, 0, 32));
  };
  t_.Append({"55"});
  probe_ = nullptr;
  EXPECT_GT(checks, 0);
  EXPECT_FALSE(Locked(table_, 0, 32));
}

}  // namespace
