// SPDX-License-Identifier: MIT
// Reads served from shared mappings of the files: every change that another object or program
// makes to the table or its index (with or without a change of a header or a size, growing or
// shortening the files) is seen by the very next read, exactly as a fresh object sees it; and a
// file shortened under a reader gives a sound answer, not a crash.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::Table;
using tabletest::TempDir;

struct SeekResult {
  int16_t found;
  int32_t recno;
  int32_t position;
  std::string name;
  bool operator==(const SeekResult&) const = default;
};

// What a seek gives (a seek that finds nothing leaves the object as it was).
SeekResult SeekIn(Table& t, const std::string& key) {
  t.Seek(key);
  if (!t.DB_found()) return {0, -1, -1, ""};
  return {1, t.recno, t.ndxpos, t.Get(0)};
}

TEST(SharedReads, AnotherObjectsChangesAreSeenAtOnce) {
  const std::vector<std::string> keys = {"A", "B", "C", "D", "E", "F", "Z", ""};
  struct Case {
    const char* what;
    std::function<void(Table&)> change;  // made through another object on the same files
  } cases[] = {
      {"entries swapped (header and size unchanged)", [](Table& w) { w.swap_index(0, 4); }},
      {"range sorted after a swap",
       [](Table& w) {
         w.swap_index(1, 3);
         w.DB_index(0, 5);
       }},
      {"a key changed, then the index rebuilt (header and size unchanged)",
       [](Table& w) {
         w.Seek("C");
         w.Set({"Z", "9"});
         w.DB_write();
         w.DB_reindex();
       }},
      {"an append", [](Table& w) { w.Append({"BB", "7"}); }},
      {"a pack",
       [](Table& w) {
         w.Seek("B");
         w.DB_delete();
         w.DB_pack();
       }},
      {"an empty-out", [](Table& w) { w.DB_zap(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string table = dir.File("t.dbf"), index = dir.File("t.ndx");
    auto fields = Fields({Field("NAME", 'C', 4), Field("CODE", 'C', 2)});
    {
      Table w;
      ASSERT_EQ(w.Create(table, fields), 0);
      int i = 0;
      for (const char* name : {"E", "C", "A", "F", "B", "D"}) w.Append({name, std::to_string(i++)});
      ASSERT_EQ(w.CreateIndex(index, "\x01"), 0);
      ASSERT_EQ(w.DB_close(), 0);
    }
    Table reader;
    ASSERT_EQ(reader.Use(table, index), 0);
    for (const std::string& k : keys) SeekIn(reader, k);

    Table writer;
    ASSERT_EQ(writer.Use(table, index), 0);
    c.change(writer);
    for (const std::string& k : keys) {
      Table fresh;
      ASSERT_EQ(fresh.Use(table, index), 0);
      EXPECT_EQ(SeekIn(reader, k), SeekIn(fresh, k)) << "key " << k;
      EXPECT_EQ(reader.DB_reccount(), fresh.DB_reccount());
    }
    writer.DB_close();
    // The reader's own append after the other's change.
    reader.Append({"AA", "8"});
    Table fresh;
    ASSERT_EQ(fresh.Use(table, index), 0);
    for (const char* k : {"A", "AA", "B"}) {
      EXPECT_EQ(SeekIn(reader, k), SeekIn(fresh, k)) << "key " << k;
    }
  }
}

// A table of `n` records (keys K00000.., in random order) with its index on the key.
void MakeIndexed(const std::string& table, const std::string& index, int n) {
  auto fields = Fields({Field("KEY", 'C', 6), Field("CODE", 'C', 4)});
  Table w;
  ASSERT_EQ(w.Create(table, fields), 0);
  for (int i = 0; i < n; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%05d", (i * 7919) % n);
    w.Append({key, std::to_string(i % 1000)});
  }
  ASSERT_EQ(w.CreateIndex(index, "\x01"), 0);
  ASSERT_EQ(w.DB_close(), 0);
}

// Files cut short by another program, their headers left claiming every record: reads of
// records and entries beyond the new ends give what a read of the files gives (nothing), in a
// child process so that a crash shows as its signal.
TEST(SharedReads, FilesCutShortUnderAReaderGiveNothingBeyondTheirEnds) {
  TempDir dir;
  const std::string table = dir.File("t.dbf"), index = dir.File("t.ndx");
  MakeIndexed(table, index, 3000);  // 33 kB of records, 30 kB of entries
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int fault = 0;
    {
      Table reader, seeker;
      if (reader.Use(table) != 0 || seeker.Use(table, index) != 0) ::_exit(10);
      reader.DB_goto(2900);
      const std::string before = reader.Get(0);
      if (before.size() != 6) ::_exit(11);
      // Another open of the files shortens them, as another program would.
      if (::truncate(table.c_str(), 4096 + 3) != 0 || ::truncate(index.c_str(), 100) != 0) {
        ::_exit(12);
      }
      reader.DB_goto(2800);  // a record in a page beyond the new end: the buffers stay
      if (reader.Get(0) != before) fault |= 1;
      seeker.Seek("K02");  // entries beyond the end read as none
      if (seeker.DB_found() && seeker.Get(0).rfind("K02", 0) != 0) fault |= 2;
      reader.DB_goto(0);  // what is left is still read
      if (reader.Get(0).size() != 6) fault |= 4;
    }
    ::_exit(fault);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the reader ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// One process packs, empties and refills the table again and again while this one seeks and
// moves through it: no crash, answers in range, and afterwards the same answers as a fresh
// object's.
TEST(SharedReads, ReadersSurviveAnotherProcessShorteningTheFiles) {
  TempDir dir;
  const std::string table = dir.File("t.dbf"), index = dir.File("t.ndx");
  MakeIndexed(table, index, 2000);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Table w;
    if (w.Use(table, index) != 0) ::_exit(10);
    for (int round = 0; round < 6; ++round) {
      for (int32_t i = 0; i < w.DB_reccount(); i += 2) {
        w.DB_goto(i);
        w.DB_delete();
      }
      if (w.DB_pack() != 0) ::_exit(11);
      if (w.DB_zap() != 0) ::_exit(12);
      for (int i = 0; i < 1500; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "K%05d", (i * 7919) % 2000);
        w.Append({key, "R"});
      }
    }
    ::_exit(w.DB_close() == 0 ? 0 : 13);
  }
  Table reader;
  ASSERT_EQ(reader.Use(table, index), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  int rounds = 0;
  bool in_range = true;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "the writer did not finish";
    }
    char key[16];
    std::snprintf(key, sizeof key, "K%05d", (rounds * 131) % 2000);
    reader.Seek(key);
    const int32_t n = reader.DB_reccount();
    reader.DB_goto(n > 0 ? rounds % n : 0);
    reader.DB_skip(1);
    in_range = in_range && (reader.DB_found() == 0 || reader.DB_found() == 1) && n >= 0 &&
               n <= 2000 && reader.DB_recno() >= 0;
    ++rounds;
  }
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(in_range);
  Table fresh;
  ASSERT_EQ(fresh.Use(table, index), 0);
  EXPECT_EQ(reader.DB_reccount(), fresh.DB_reccount());
  EXPECT_EQ(reader.Column0(), fresh.Column0());
  for (const char* k : {"K00001", "K01999", "K005", "K02000"}) {
    EXPECT_EQ(SeekIn(reader, k), SeekIn(fresh, k)) << "key " << k;
  }
}

}  // namespace
