// Several writers appending to one indexed table, from two objects and from two processes at
// once: every record lands once, and the index stays sorted and complete.
#include <sys/wait.h>
#include <unistd.h>

#include <map>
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

TEST(ConcurrentAppend, TwoProcessesAtOnce) {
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
      for (int i = 0; i < kEach; ++i) t.Append({KeyOf(w, i), w == 0 ? "A" : "B"});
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

}  // namespace
