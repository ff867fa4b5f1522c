// SPDX-License-Identifier: MIT
// Stops at any instant: each operation runs in a child process that is killed (SIGKILL) at a
// random moment of its work, a few hundred times in all. Afterwards the table opens, holds
// every record it held before the call (the live ones for a pack, all or none for an empty-out)
// each exactly once, and its index is complete or is known to be stale and is rebuilt.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "bulk_append.h"
#include "table_audit.h"
#include "table_fixture.h"

namespace {

using tabletest::Field;
using tabletest::Fields;
using tabletest::ReadBytes;
using tabletest::Table;
using tabletest::TempDir;
using tabletest::WriteBytes;

constexpr int kRecords = 3000;
constexpr int kRunsPerOperation = 50;

std::vector<FIELD> TheFields() { return Fields({Field("KEY", 'C', 12), Field("NAME", 'C', 8)}); }

std::string KeyOf(int i) { return "K" + std::to_string(100000 + (i * 7919) % 90000); }

struct Templates {
  std::vector<uint8_t> table, index;
};

// A table of kRecords records, every fourth marked deleted, with its index.
Templates MakeTemplates(const TempDir& dir) {
  const std::string t = dir.File("template.dbf"), n = dir.File("template.ndx");
  auto fields = TheFields();
  Table table;
  EXPECT_EQ(table.Create(t, fields), 0);
  for (int i = 0; i < kRecords; ++i) {
    table.Set({KeyOf(i), "N" + std::to_string(i)});
    EXPECT_EQ(table.DB_append(), 0);
    if (i % 4 == 1) table.DB_delete();
  }
  EXPECT_EQ(table.CreateIndex(n, "\x01"), 0);
  table.DB_close();
  return {ReadBytes(t), ReadBytes(n)};
}

struct Operation {
  const char* name;
  bool with_index;
  // Runs in the child after the table is open; `committed` is told of each record appended.
  std::function<void(Table&, const std::string& index, int committed)> run;
  int appends_per_call = 0;  // records each call appends (0: not an append)
};

constexpr int kBulkRecords = 100;  // records per bulk append

// Appends records NEW0, NEW1, ... `per_call` at a time, `calls` times or until a call fails,
// telling `committed` (when >= 0) of the last record of each call.
void AppendNew(Table& t, int committed, int per_call, int calls) {
  constexpr int kFlat = 13 + 9;  // KEY C12, NAME C8, each with its zero byte
  std::string flats(static_cast<size_t>(kFlat) * per_call, '\0');
  for (int call = 0, i = 0; call < calls; ++call) {
    int16_t result = 0;
    if (per_call == 1) {
      t.Set({"NEW" + std::to_string(i), "APPENDED"});
      result = t.DB_append();
    } else {
      for (int k = 0; k < per_call; ++k) {
        std::snprintf(&flats[static_cast<size_t>(k) * kFlat], 13, "NEW%d", i + k);
        std::snprintf(&flats[static_cast<size_t>(k) * kFlat + 13], 9, "APPENDED");
      }
      result = DB_append_records(&t, flats.data(), kFlat, per_call);
    }
    if (result != 0) break;
    i += per_call;
    const int last = i - 1;
    if (committed >= 0) (void)!::write(committed, &last, sizeof last);
  }
}

const Operation kOperations[] = {
    {"append", true,
     [](Table& t, const std::string&, int committed) { AppendNew(t, committed, 1, INT32_MAX); },
     1},
    {"bulk append", true,
     [](Table& t, const std::string&, int committed) {
       AppendNew(t, committed, kBulkRecords, INT32_MAX);
     },
     kBulkRecords},
    {"pack", true, [](Table& t, const std::string&, int) { t.DB_pack(); }},
    {"reindex", true, [](Table& t, const std::string&, int) { t.DB_reindex(); }},
    {"index creation", false,
     [](Table& t, const std::string& index, int) { t.CreateIndex(index, "\x01\x02"); }},
    {"zap", true, [](Table& t, const std::string&, int) { t.DB_zap(); }},
};

// The records' images in record order, the live ones only when `live`.
std::vector<std::string> Images(const std::vector<uint8_t>& file, bool live) {
  const int header = file[8] | file[9] << 8, length = file[10] | file[11] << 8;
  const int32_t count = tabletest::I32At(file, 4);
  std::vector<std::string> out;
  for (int32_t i = 0; i < count; ++i) {
    std::string r(file.begin() + header + i * length, file.begin() + header + (i + 1) * length);
    if (!live || r[0] != '*') out.push_back(r);
  }
  return out;
}

// Runs `op` in a child on fresh copies of the templates and kills it after `delay`; gives the
// number of records the child reported appended.
int RunAndKill(const Operation& op, const Templates& tpl, const std::string& table,
               const std::string& index, std::chrono::microseconds delay) {
  WriteBytes(table, tpl.table);
  WriteBytes(index, tpl.index);
  int ready[2], committed[2];
  if (::pipe(ready) != 0 || ::pipe(committed) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(committed[0]);
    ::alarm(20);
    Table t;
    if (t.Use(table, op.with_index ? index : "") != 0) ::_exit(3);
    (void)!::write(ready[1], "r", 1);
    op.run(t, index, committed[1]);
    t.DB_close();
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(committed[1]);
  char c;
  if (::read(ready[0], &c, 1) == 1) {
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  int appended = 0;
  for (int i; ::read(committed[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i);) appended = i + 1;
  ::close(ready[0]);
  ::close(committed[0]);
  return appended;
}

// How long the operation takes when it is not stopped.
std::chrono::microseconds Duration(const Operation& op, const Templates& tpl,
                                   const std::string& table, const std::string& index) {
  WriteBytes(table, tpl.table);
  WriteBytes(index, tpl.index);
  Table t;
  EXPECT_EQ(t.Use(table, op.with_index ? index : ""), 0);
  const auto start = std::chrono::steady_clock::now();
  if (op.appends_per_call == 1) {
    AppendNew(t, -1, 1, 200);
  } else if (op.appends_per_call > 1) {
    AppendNew(t, -1, op.appends_per_call, 20);
  } else {
    op.run(t, index, -1);
  }
  t.DB_close();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

TEST(Crash, KilledAtAnyMomentLosesNothing) {
  TempDir dir;
  const Templates tpl = MakeTemplates(dir);
  ASSERT_FALSE(HasFailure());
  const std::vector<std::string> all = Images(tpl.table, false), live = Images(tpl.table, true);
  const std::string table = dir.File("t.dbf"), index = dir.File("t.ndx");
  std::mt19937 rng(12);
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    const auto duration = Duration(op, tpl, table, index);
    std::map<std::string, int> outcomes;
    for (int run = 0; run < kRunsPerOperation; ++run) {
      const auto delay = std::chrono::microseconds(
          std::uniform_int_distribution<int64_t>(0, duration.count() * 5 / 4)(rng));
      const int appended = RunAndKill(op, tpl, table, index, delay);
      ASSERT_GE(appended, 0);

      // The next user sets the table up as usual: it opens, a stale index is rebuilt.
      {
        auto fields = TheFields();
        char keyspec[] = "\x01";
        Table t;
        ASSERT_EQ(t.DB_setup(const_cast<char*>(table.c_str()), const_cast<char*>(index.c_str()),
                             fields.data(), keyspec),
                  1)
            << "run " << run;
        t.DB_close();
      }
      const std::vector<uint8_t> after = ReadBytes(table);
      const std::vector<std::string> records = Images(after, false);
      const std::string name = op.name;
      if (op.appends_per_call > 0) {
        // Every record reported appended is there, and the call in flight added all of its
        // records or none, each once.
        const size_t in_flight = static_cast<size_t>(op.appends_per_call);
        ASSERT_GE(records.size(), all.size() + appended) << "run " << run;
        const size_t extra = records.size() - all.size() - appended;
        ASSERT_TRUE(extra == 0 || extra == in_flight) << "run " << run << ": " << extra;
        ASSERT_TRUE(std::equal(all.begin(), all.end(), records.begin())) << "run " << run;
        for (size_t i = all.size(); i < records.size(); ++i) {
          ASSERT_EQ(records[i].substr(1, 12).find("NEW" + std::to_string(i - all.size())), 0u);
        }
        outcomes[records.size() > all.size() + appended ? "one call in flight" : "committed only"]++;
      } else if (name == "pack") {
        ASSERT_EQ(Images(after, true), live) << "run " << run;
        outcomes[records.size() == live.size() ? "packed" : "not yet"]++;
      } else if (name == "zap") {
        ASSERT_TRUE(records.empty() || records == all) << "run " << run;
        outcomes[records.empty() ? "emptied" : "not yet"]++;
      } else {
        ASSERT_EQ(records, all) << "run " << run;
      }
      // The index DB_setup attached is complete and sorted.
      tabletest::Audit audit = tabletest::AuditTable(table, index);
      if (audit.problem.find("file size") == std::string::npos) {
        ASSERT_EQ(audit.problem, "") << "run " << run;
      }
    }
    for (const auto& [what, n] : outcomes) std::printf("  %s: %s %d\n", op.name, what.c_str(), n);
  }
}

}  // namespace

namespace {

// A pack that another program left half done (kept records copied beyond the count, the
// marker in the header) is finished by the next writer, here the closing of an object that had
// the table open and had changed it before; its index is rebuilt from the fields it holds.
TEST(Crash, AnOpenObjectFinishesAnotherProgramsPack) {
  TempDir dir;
  const std::string table = dir.File("p.dbf"), index = dir.File("p.ndx");
  auto fields = TheFields();
  Table open_before;
  {
    Table t;
    ASSERT_EQ(t.Create(table, fields), 0);
    for (int i = 0; i < 6; ++i) t.Append({KeyOf(i), "N" + std::to_string(i)});
    ASSERT_EQ(t.CreateIndex(index, "\x01"), 0);
    t.DB_close();
  }
  ASSERT_EQ(open_before.Use(table, index), 0);
  open_before.Set({KeyOf(6), "N6"});
  ASSERT_EQ(open_before.DB_append(), 0);
  // Records 1 and 3 deleted; the kept ones from record 1 on (2, 4, 5, 6) copied to the tail,
  // and the first of them already copied back over record 1.
  std::vector<uint8_t> b = ReadBytes(table);
  const int header = b[8] | b[9] << 8, length = b[10] | b[11] << 8;
  std::vector<uint8_t> tail;
  for (int i : {2, 4, 5, 6}) {
    tail.insert(tail.end(), b.begin() + header + i * length, b.begin() + header + (i + 1) * length);
  }
  b[header + 3 * length] = '*';
  b.insert(b.end(), tail.begin(), tail.end());
  ledrix::format::PutPackMarker(b.data(), ledrix::format::PackMarker{1, 7, 4});
  std::copy(tail.begin(), tail.begin() + length, b.begin() + header + 1 * length);
  WriteBytes(table, b);

  ASSERT_EQ(open_before.DB_close(), 0);
  tabletest::Audit a = tabletest::AuditTable(table, index);
  ASSERT_EQ(a.problem, "");
  ASSERT_EQ(a.records.size(), 5u);
  const int kept[] = {0, 2, 4, 5, 6};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(a.records[i].substr(1, 12).find(KeyOf(kept[i])), 0u) << i;
  }
}

}  // namespace
