// SPDX-License-Identifier: MIT
// Several writers appending to one indexed table, from two objects and from two processes at
// once: every record lands once, and the index stays sorted and complete.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "bulk_append.h"
#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::I32At;
using tabletest::ReadBytes;
using tabletest::Table;
using tabletest::TempDir;
using tabletest::U16At;

// Checks the table and its index: `expected` records, each key once, entries sorted, each
// entry pointing at a record that carries its key.
void ExpectComplete(const std::string& table, const std::string& index, int expected) {
  Table t;
  ASSERT_EQ(t.Use(table, index), 0);
  ASSERT_EQ(t.DB_reccount(), expected);
  std::map<std::string, int> names;
  for (int32_t i = 0; i < expected; ++i) {
    t.ndxname[0] = '\0';  // walk in record order for the moment
    t.DB_goto(i);
    ++names[t.Get(0)];
    t.ndxname[0] = index[0];
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(expected));
  auto b = ReadBytes(index);
  const int size = U16At(b, 8);
  ASSERT_EQ(I32At(b, 4), expected);
  ASSERT_GE(b.size(), 16u + static_cast<size_t>(expected) * size);
  std::string last;
  std::vector<int> seen(expected, 0);
  for (int32_t i = 0; i < expected; ++i) {
    t.DB_goto(i);  // in key order
    std::string key(b.begin() + 16 + i * size + 4, b.begin() + 16 + (i + 1) * size);
    EXPECT_LE(last, key);
    last = key;
    const int32_t rec = I32At(b, 16 + static_cast<size_t>(i) * size);
    ASSERT_TRUE(rec >= 0 && rec < expected);
    ++seen[rec];
    EXPECT_EQ(key.substr(0, 12), std::string(t.fieldbuf[0]).substr(0, 12));
  }
  for (int i = 0; i < expected; ++i) ASSERT_EQ(seen[i], 1) << i;
}

std::string KeyOf(int writer, int i) {
  // Keys of the two writers interleave in key order, so that their inserts shift each other.
  std::mt19937 rng(static_cast<unsigned>(i * 2 + writer));
  return std::to_string(100000 + rng() % 900000) + "-" + std::to_string(writer) + "-" +
         std::to_string(i);
}

TEST(ConcurrentAppend, TwoObjectsInOneProgram) {
  TempDir dir;
  const std::string table = dir.File("a.dbf"), index = dir.File("a.ndx");
  auto fields = Fields({Field("KEY", 'C', 16), Field("WHO", 'C', 1)});
  {
    Table t;
    ASSERT_EQ(t.Create(table, fields), 0);
    ASSERT_EQ(t.CreateIndex(index, "\x01"), 0);
  }
  Table a, b;
  ASSERT_EQ(a.Use(table, index), 0);
  ASSERT_EQ(b.Use(table, index), 0);
  for (int i = 0; i < 300; ++i) {
    a.Append({KeyOf(0, i), "A"});
    b.Append({KeyOf(1, i), "B"});
  }
  a.DB_close();
  b.DB_close();
  ExpectComplete(table, index, 600);
}

// Appends writer `w`'s records 0 .. count - 1 in calls of `per_call` (1: DB_append); false
// when one fails.
bool AppendOf(Table& t, int w, int count, int per_call) {
  constexpr size_t kFlat = 17 + 2;  // KEY C16, WHO C1, each with its zero byte
  for (int i = 0; i < count; i += per_call) {
    if (per_call == 1) {
      t.Set({KeyOf(w, i), w == 0 ? "A" : "B"});
      if (t.DB_append() != 0) return false;
      continue;
    }
    const int n = std::min(per_call, count - i);
    std::string flats(kFlat * n, '\0');
    for (int k = 0; k < n; ++k) {
      const std::string key = KeyOf(w, i + k);
      flats.replace(kFlat * k, key.size(), key);
      flats[kFlat * k + 17] = w == 0 ? 'A' : 'B';
    }
    if (DB_append_records(&t, flats.data(), static_cast<int32_t>(kFlat), n) != 0) return false;
  }
  return true;
}

// Two processes appending at once, one record per call (`bulk` false) or one of them many
// records per call.
void TwoProcessesAtOnce(bool bulk) {
  constexpr int kEach = 2000;
  TempDir dir;
  const std::string table = dir.File("p.dbf"), index = dir.File("p.ndx");
  auto fields = Fields({Field("KEY", 'C', 16), Field("WHO", 'C', 1)});
  {
    Table t;
    ASSERT_EQ(t.Create(table, fields), 0);
    ASSERT_EQ(t.CreateIndex(index, "\x01"), 0);
  }
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t children[2];
  for (int w = 0; w < 2; ++w) {
    children[w] = fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) != 1) _exit(2);
      Table t;
      if (t.Use(table, index) != 0) _exit(3);
      if (!AppendOf(t, w, kEach, bulk && w == 0 ? 37 : 1)) _exit(5);
      _exit(t.DB_close() == 0 ? 0 : 4);
    }
  }
  ::close(go[0]);
  ASSERT_EQ(::write(go[1], "gg", 2), 2);  // both start together
  ::close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  ExpectComplete(table, index, 2 * kEach);
}

TEST(ConcurrentAppend, TwoProcessesAtOnce) { TwoProcessesAtOnce(false); }
TEST(ConcurrentAppend, ManyRecordsPerCallBesideSingleAppends) { TwoProcessesAtOnce(true); }

// Two and four processes appending at once while one of them packs (after deleting records of
// its own) and another rebuilds the index in the middle: every record lands once, the doomed
// ones are gone, the index is sorted and complete, and an independent dBase reader reads it.
void WritersWithUpkeep(int writers) {
  constexpr int kEach = 1500;
  constexpr int kDoomed = 50;
  TempDir dir;
  const std::string table = dir.File("u.dbf"), index = dir.File("u.ndx");
  auto fields = Fields({Field("KEY", 'C', 16), Field("WHO", 'C', 1)});
  {
    Table t;
    ASSERT_EQ(t.Create(table, fields), 0);
    ASSERT_EQ(t.CreateIndex(index, "\x01"), 0);
  }
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      ::alarm(120);
      char c;
      if (::read(go[0], &c, 1) != 1) _exit(2);
      Table t;
      if (t.Use(table, index) != 0) _exit(3);
      for (int i = 0; i < kEach; ++i) {
        t.Set({KeyOf(w, i), std::string(1, static_cast<char>('A' + w))});
        if (t.DB_append() != 0) _exit(5);
        if (i == kEach / 2 && w == 0) {
          for (int d = 0; d < kDoomed; ++d) {
            t.Set({"DOOMED" + std::to_string(d), "X"});
            if (t.DB_append() != 0 || t.DB_delete() != 0) _exit(6);
          }
          if (t.DB_pack() != 0) _exit(7);
        }
        if (i == kEach / 2 && w == 1 && t.DB_reindex() != 0) _exit(8);
      }
      _exit(t.DB_close() == 0 ? 0 : 4);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  const std::string start(static_cast<size_t>(writers), 'g');
  ASSERT_EQ(::write(go[1], start.data(), start.size()), static_cast<ssize_t>(start.size()));
  ::close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  ExpectComplete(table, index, writers * kEach);
  // What another dBase reader sees: the same number of records, none of them marked.
  const std::string peer = std::string(ORBEXA_SOURCE_DIR) + "/table/tests/interop/dbf_peer.py";
  FILE* p = ::popen(("/usr/bin/python3 " + peer + " dump '" + table + "' 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ASSERT_EQ(::pclose(p), 0) << out;
  EXPECT_NE(out.find("count " + std::to_string(writers * kEach) + "\n"), std::string::npos);
  EXPECT_EQ(out.find("record *"), std::string::npos);
}

// Four programs setting up a table that is not there yet: one creates table and index, the
// others open them; each one's record is there and the index opens.
TEST(ConcurrentAppend, FourSetUpOneNewTable) {
  for (int round = 0; round < 30; ++round) {
    TempDir dir;
    const std::string table = dir.File("s.dbf"), index = dir.File("s.ndx");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < 4; ++w) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(go[1]);
        ::alarm(20);
        char c;
        if (::read(go[0], &c, 1) != 1) _exit(2);
        auto fields = Fields({Field("KEY", 'C', 16), Field("WHO", 'C', 1)});
        char keyspec[] = "\x01";
        Table t;
        if (t.DB_setup(const_cast<char*>(table.c_str()), const_cast<char*>(index.c_str()),
                       fields.data(), keyspec) != 1 || t.ndxname[0] == '\0') {
          _exit(3);
        }
        t.Set({KeyOf(w, round), "S"});
        _exit(t.DB_append() == 0 && t.DB_close() == 0 ? 0 : 4);
      }
      children.push_back(pid);
    }
    ::close(go[0]);
    ASSERT_EQ(::write(go[1], "gggg", 4), 4);
    ::close(go[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), 0) << "round " << round;
    }
    ExpectComplete(table, index, 4);
    // No temporary file of the creation is left beside them.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
      (void)e;
      ++files;
    }
    EXPECT_EQ(files, 2u);
  }
}

TEST(ConcurrentAppend, TwoWritersWhileOnePacksAndOneReindexes) { WritersWithUpkeep(2); }
TEST(ConcurrentAppend, FourWritersWhileOnePacksAndOneReindexes) { WritersWithUpkeep(4); }

}  // namespace
