// SPDX-License-Identifier: MIT
// One table used from several threads, each through objects of its own (as several programs
// would): readers seek and scan while a writer appends, packs and empties, and opens and closes
// come and go, so that handle numbers and their mappings pass from thread to thread. Run under
// ThreadSanitizer by scripts/ci-tsan.sh.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::Table;
using tabletest::TempDir;

std::string KeyOf(int n) {
  char key[16];
  std::snprintf(key, sizeof key, "K%05d", n);
  return key;
}

TEST(TableThreads, ReadersBesideAWriterEachWithObjectsOfTheirOwn) {
  TempDir dir;
  const std::string table = dir.File("t.dbf"), index = dir.File("t.ndx");
  auto fields = Fields({Field("KEY", 'C', 6), Field("CODE", 'C', 4)});
  {
    Table w;
    ASSERT_EQ(w.Create(table, fields), 0);
    for (int i = 0; i < 1000; ++i) w.Append({KeyOf((i * 7919) % 1000), "A"});
    ASSERT_EQ(w.CreateIndex(index, "\x01"), 0);
    ASSERT_EQ(w.DB_close(), 0);
  }
  std::atomic<bool> writing{true};
  std::atomic<int> faults{0};
  std::thread writer([&] {
    for (int round = 0; round < 6; ++round) {
      Table w;
      if (w.Use(table, index) != 0) {
        ++faults;
        break;
      }
      for (int i = 0; i < 300; ++i) {
        w.Set({KeyOf((i * 31) % 1000), "W"});
        if (w.DB_append() != 0) ++faults;
      }
      for (int32_t i = 0; i < w.DB_reccount(); i += 3) {
        w.DB_goto(i);
        w.DB_delete();
      }
      if (w.DB_pack() != 0) ++faults;
      if (round == 1 && w.DB_zap() != 0) ++faults;
      if (w.DB_close() != 0) ++faults;
    }
    writing = false;
  });
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&, r] {
      int n = r;
      do {
        // A new object now and then: its handles may be numbers another thread just closed.
        Table t;
        if (t.Use(table, index) != 0) {
          ++faults;
          return;
        }
        for (int i = 0; i < 50; ++i, n += 7) {
          t.Seek(KeyOf(n % 1000));
          const int32_t count = t.DB_reccount();
          if (count < 0 || count > 2000 || t.DB_found() > 1) ++faults;
          t.DB_skip(1);
        }
        t.DB_close();
      } while (writing);
    });
  }
  writer.join();
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(faults, 0);
  Table fresh;
  ASSERT_EQ(fresh.Use(table, index), 0);
  const std::vector<std::string> keys = fresh.Column0();
  EXPECT_EQ(static_cast<int32_t>(keys.size()), fresh.DB_reccount());
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

}  // namespace
