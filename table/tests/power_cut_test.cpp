// SPDX-License-Identifier: MIT
// Power cuts: every write, size change, sync and name change of an operation is recorded at the
// platform's file seam (platform::SetFileWatcher); then the states a device may hold after a
// power cut at any instant are built from the record (each prefix of the calls, and of the
// writes since a file's last sync any subset kept, dropped or torn at 512-byte sectors; of the
// name changes since the folder's last sync any prefix), and on each state the table must open,
// the format checks must say what it is (a header that says "complete" is complete), DB_setup
// must bring it back, and the records must be those before the operation or after it, after it
// once the operation returned. Where the states are many, a seeded sample is checked
// (LEDRIX_POWER_CUT_SEED sets the seed; a failure names it).
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "bulk_append.h"
#include "dbase_format.h"
#include "file_io.h"
#include "power_cut_states.h"
#include "profile.h"
#include "table_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace f = ledrix::format;
using tabletest::Field;
using tabletest::Fields;
using tabletest::ReadBytes;
using tabletest::Table;
using tabletest::TempDir;
using tabletest::WriteBytes;

using powercut::CheckStates;
using powercut::kSector;
using powercut::Recorder;

// ---- Tables ----

using Records = std::vector<std::string>;

std::vector<FIELD> TheFields() { return Fields({Field("KEY", 'C', 16), Field("NAME", 'C', 8)}); }

// The counted records of a table file; empty and a problem when its header is not sound.
Records CountedRecords(const std::vector<uint8_t>& b, std::string* problem) {
  f::TableShape shape;
  if (f::CheckTableHeader(b.data(), std::min<size_t>(b.size(), f::kHeaderSize),
                          static_cast<int64_t>(b.size()), &shape) != f::TableState::kSound) {
    *problem = "table header not sound";
    return {};
  }
  Records out;
  for (int32_t i = 0; i < shape.count; ++i) {
    const size_t at = shape.header_length + static_cast<size_t>(i) * shape.record_length;
    out.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(at),
                     b.begin() + static_cast<std::ptrdiff_t>(at + shape.record_length));
  }
  return out;
}

// "" when the index at `index` is complete for the table bytes `b`; else what is wrong.
// `only_if_claimed`: an index that does not say it is complete is accepted as it stands.
std::string IndexProblem(const std::vector<uint8_t>& b, const std::string& index,
                         bool only_if_claimed) {
  const std::vector<uint8_t> n = ReadBytes(index);
  f::TableShape shape;
  f::CheckTableHeader(b.data(), std::min<size_t>(b.size(), f::kHeaderSize),
                      static_cast<int64_t>(b.size()), &shape);
  int16_t widths[f::kMaxFields] = {};
  for (int i = 0; i < shape.nfields; ++i) widths[i] = static_cast<int16_t>(f::FieldWidth(b.data(), i));
  const f::IndexState state =
      n.size() < 16 ? f::IndexState::kForeign
                    : f::CheckIndexHeader(n.data(), static_cast<int64_t>(n.size()), shape.nfields,
                                          widths, shape.count);
  if (state != f::IndexState::kSound) {
    return only_if_claimed ? "" : "index header not sound (" + std::to_string(int(state)) + ")";
  }
  int32_t bad = -1;
  if (f::CheckIndexEntries(b.data(), b.data() + shape.header_length, shape.count, n.data(),
                           n.data() + 16, &bad) != f::EntriesState::kSound) {
    return "index says it is complete but entry " + std::to_string(bad) + " is wrong";
  }
  return "";
}

struct TableCase {
  const char* name;
  bool indexed;                              // the table has an index file
  std::function<void(Table&, const TempDir&)> prepare;  // fills the table (opened with index)
  std::function<void(Table&)> operation;    // the call under test, on the open table
  bool creates = false;                     // the operation is DB_setup of a new table
};

constexpr char kKeyField[] = "\x01";

std::string TableProblem(const std::string& table, const std::string& index, bool indexed,
                         const Records& before, const Records& after, bool committed,
                         bool creates) {
  const std::string folder = fs::path(table).parent_path().string();
  if (!fs::exists(table)) {
    if (!creates || committed) return "the table's name is gone";
  } else {
    // What the format checks say, before anything mends it.
    const std::vector<uint8_t> b = ReadBytes(table);
    std::string problem;
    CountedRecords(b, &problem);
    if (!problem.empty()) return problem;
    if (indexed && fs::exists(index) && !f::HasPackMarker(b.data())) {
      problem = IndexProblem(b, index, true);
      if (!problem.empty()) return problem;
    }
    // It opens.
    Table t;
    if (t.Use(table) != 0) return "DB_use of the table alone fails";
    t.DB_close();
  }
  // DB_setup brings it back, with a complete index.
  std::vector<FIELD> fields = TheFields();
  Table t;
  char key_field[sizeof kKeyField];
  std::memcpy(key_field, kKeyField, sizeof key_field);
  if (t.DB_setup(const_cast<char*>(table.c_str()), const_cast<char*>(indexed ? index.c_str() : ""),
                 fields.data(), indexed ? key_field : const_cast<char*>("")) != 1) {
    return "DB_setup fails";
  }
  t.DB_close();
  const std::vector<uint8_t> b = ReadBytes(table);
  std::string problem;
  const Records records = CountedRecords(b, &problem);
  if (!problem.empty()) return "after DB_setup: " + problem;
  if (f::HasPackMarker(b.data())) return "after DB_setup: pack marker left";
  if (indexed) {
    problem = IndexProblem(b, index, false);
    if (!problem.empty()) return "after DB_setup: " + problem;
  }
  if (records != after && (committed || records != before)) {
    return "records are neither those before (" + std::to_string(before.size()) +
           ") nor those after (" + std::to_string(after.size()) + "): " +
           std::to_string(records.size()) + " records";
  }
  if (committed) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".new") return "temporary " + entry.path().string() + " left";
    }
  }
  return "";
}

void RunTableCase(const TableCase& c) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  TempDir states;
  const std::string table = dir.File("t.dbf");
  const std::string index = dir.File("t.ndx");
  std::vector<FIELD> fields = TheFields();
  Records before, after;
  {
    Table t;
    if (!c.creates) {
      ASSERT_EQ(t.Create(table, fields), 0);
      if (c.indexed) {
        ASSERT_EQ(t.CreateIndex(index, kKeyField), 0);
      }
      c.prepare(t, dir);
      ASSERT_EQ(t.DB_close(), 0);
      std::string problem;
      before = CountedRecords(ReadBytes(table), &problem);
      ASSERT_EQ(problem, "");
    }
  }
  Recorder recorder(dir.Path());
  size_t committed_at = 0;
  {
    Table t;
    if (!c.creates) {
      ASSERT_EQ(t.Use(table, c.indexed && fs::exists(index) ? index : ""), 0);
    }
    recorder.Start();
    c.operation(t);
    committed_at = recorder.Mark();
    t.DB_close();
    recorder.Stop();
  }
  std::string problem;
  after = CountedRecords(ReadBytes(table), &problem);
  ASSERT_EQ(problem, "");
  const std::string state_table = states.File("t.dbf");
  const std::string state_index = states.File("t.ndx");
  const int checked = CheckStates(recorder, committed_at, states.Path(), [&](bool committed) {
    return TableProblem(state_table, state_index, c.indexed, before, after, committed, c.creates);
  });
  std::printf("%s: %zu events, %d states\n", c.name, recorder.Events().size(), checked);
}

void Fill(Table& t, int n, const std::function<bool(int)>& deleted = nullptr) {
  for (int i = 0; i < n; ++i) {
    t.Set({"K" + std::to_string((i * 7) % n), "N" + std::to_string(i)});
    ASSERT_EQ(t.DB_append(), 0);
    if (deleted && deleted(i)) {
      ASSERT_EQ(t.DB_delete(), 0);
    }
  }
}

int16_t BulkAppend(Table& t, int count) {
  constexpr int kFlat = 17 + 9;
  std::string flats(static_cast<size_t>(kFlat) * count, '\0');
  for (int k = 0; k < count; ++k) {
    std::snprintf(&flats[static_cast<size_t>(k) * kFlat], 17, "B%d", (k * 11) % count);
    std::snprintf(&flats[static_cast<size_t>(k) * kFlat + 17], 9, "BULK");
  }
  return DB_append_records(&t, flats.data(), kFlat, count);
}

TEST(PowerCut, EveryStateOfTheTableWritersOpensChecksAndKeepsWhatWasCommitted) {
  const std::vector<TableCase> cases = {
      {"append", false, [](Table& t, const TempDir&) { Fill(t, 5); },
       [](Table& t) {
         t.Set({"K2", "NEW"});
         EXPECT_EQ(t.DB_append(), 0);
       }},
      {"indexed append", true, [](Table& t, const TempDir&) { Fill(t, 40); },
       [](Table& t) {
         t.Set({"K2", "NEW"});
         EXPECT_EQ(t.DB_append(), 0);
       }},
      {"bulk append (import)", true, [](Table& t, const TempDir&) { Fill(t, 30); },
       [](Table& t) { EXPECT_EQ(BulkAppend(t, 60), 0); }},
      {"bulk append without index", false, [](Table& t, const TempDir&) { Fill(t, 10); },
       [](Table& t) { EXPECT_EQ(BulkAppend(t, 60), 0); }},
      {"pack", true,
       [](Table& t, const TempDir&) { Fill(t, 60, [](int i) { return i % 3 == 1; }); },
       [](Table& t) { EXPECT_EQ(t.DB_pack(), 0); }},
      {"reindex", true, [](Table& t, const TempDir&) { Fill(t, 50); },
       [](Table& t) { EXPECT_EQ(t.DB_reindex(), 0); }},
      {"index creation", true,
       [](Table& t, const TempDir& dir) {
         Fill(t, 50);
         // The index is made by the operation: the table is left without one.
         t.DB_close();
         std::filesystem::remove(dir.File("t.ndx"));
         ASSERT_EQ(t.Use(dir.File("t.dbf")), 0);
       },
       [](Table& t) {
         EXPECT_EQ(t.CreateIndex(std::string(t.dbfname).substr(0, std::strlen(t.dbfname) - 3) +
                                     "ndx",
                                 kKeyField),
                   0);
       }},
      {"zap", true, [](Table& t, const TempDir&) { Fill(t, 30); },
       [](Table& t) { EXPECT_EQ(t.DB_zap(), 0); }},
  };
  for (const TableCase& c : cases) RunTableCase(c);
}

TEST(PowerCut, CreatingATableWithItsIndexLeavesItWholeOrAbsent) {
  TempDir dir;
  TempDir states;
  const std::string table = dir.File("t.dbf");
  const std::string index = dir.File("t.ndx");
  Recorder recorder(dir.Path());
  size_t committed_at = 0;
  {
    std::vector<FIELD> fields = TheFields();
    Table t;
    char key_field[] = "\x01";
    recorder.Start();
    EXPECT_EQ(t.DB_setup(const_cast<char*>(table.c_str()), const_cast<char*>(index.c_str()),
                         fields.data(), key_field),
              1);
    committed_at = recorder.Mark();
    t.DB_close();
    recorder.Stop();
  }
  const int checked = CheckStates(recorder, committed_at, states.Path(), [&](bool committed) {
    return TableProblem(states.File("t.dbf"), states.File("t.ndx"), true, {}, {}, committed, true);
  });
  std::printf("create: %zu events, %d states\n", recorder.Events().size(), checked);
}

TEST(PowerCut, TheProfileFileHoldsTheOldTextOrTheNewOne) {
  TempDir dir;
  TempDir states;
  const std::string path = dir.File("win.ini");
  const std::string old_text = "[intl]\r\niDate=1\r\n[other]\r\nkey=value\r\n";
  WriteBytes(path, std::vector<uint8_t>(old_text.begin(), old_text.end()));
  const char* saved = std::getenv("WININI");
  const std::string saved_value = saved != nullptr ? saved : "";
  setenv("WININI", path.c_str(), 1);
  Recorder recorder(dir.Path());
  recorder.Start();
  EXPECT_TRUE(platform::WriteProfileString("intl", "iDate", "2"));
  const size_t committed_at = recorder.Mark();
  recorder.Stop();
  const std::vector<uint8_t> written = ReadBytes(path);
  const std::string new_text(written.begin(), written.end());
  ASSERT_NE(new_text, old_text);

  const std::string state_path = states.File("win.ini");
  setenv("WININI", state_path.c_str(), 1);
  const int checked = CheckStates(recorder, committed_at, states.Path(), [&](bool committed) {
    const std::vector<uint8_t> b = ReadBytes(state_path);
    const std::string text(b.begin(), b.end());
    if (text != new_text && (committed || text != old_text)) {
      return std::string("the file holds neither text: \"") + text + "\"";
    }
    if (platform::GetProfileInt("intl", "iDate", -1) != (text == new_text ? 2 : 1)) {
      return std::string("iDate does not read back");
    }
    return std::string();
  });
  if (saved != nullptr) {
    setenv("WININI", saved_value.c_str(), 1);
  } else {
    unsetenv("WININI");
  }
  std::printf("profile: %zu events, %d states\n", recorder.Events().size(), checked);
}

// ---- What the syncs cost: counted at the seam ----

struct SyncCount {
  static inline int syncs = 0;
  static void Count(const platform::FileChange& c) {
    if (c.kind == platform::FileChange::kSync) ++syncs;
  }
  explicit SyncCount() {
    syncs = 0;
    platform::SetFileWatcher(&Count);
  }
  ~SyncCount() { platform::SetFileWatcher(nullptr); }
};

TEST(PowerCut, ManyRecordsInOneCallAreSyncedOncePerCallNotPerRecord) {
  TempDir dir;
  std::vector<FIELD> fields = TheFields();
  Table t;
  ASSERT_EQ(t.Create(dir.File("t.dbf"), fields), 0);
  ASSERT_EQ(t.CreateIndex(dir.File("t.ndx"), kKeyField), 0);
  int few = 0, many = 0;
  {
    SyncCount count;
    ASSERT_EQ(BulkAppend(t, 3), 0);
    few = SyncCount::syncs;
  }
  {
    SyncCount count;
    ASSERT_EQ(BulkAppend(t, 3000), 0);
    many = SyncCount::syncs;
  }
  EXPECT_GT(few, 0);
  EXPECT_EQ(many, few);
}

TEST(PowerCut, ARelaxedObjectSkipsTheRecordSyncsUntilItClosesOrIsSyncedAgain) {
  TempDir dir;
  std::vector<FIELD> fields = TheFields();
  Table t;
  ASSERT_EQ(t.Create(dir.File("t.dbf"), fields), 0);
  ASSERT_EQ(t.CreateIndex(dir.File("t.ndx"), kKeyField), 0);
  ASSERT_EQ(DB_relax_sync(&t, 1), 0);
  {
    SyncCount count;
    for (int i = 0; i < 5; ++i) {
      t.Set({"R" + std::to_string(i), "X"});
      ASSERT_EQ(t.DB_append(), 0);
    }
    ASSERT_EQ(BulkAppend(t, 10), 0);
    EXPECT_EQ(SyncCount::syncs, 0);
    // Reorganising keeps its syncs.
    ASSERT_EQ(t.DB_reindex(), 0);
    EXPECT_GT(SyncCount::syncs, 0);
  }
  {
    SyncCount count;
    t.Set({"LAST", "X"});
    ASSERT_EQ(t.DB_append(), 0);
    ASSERT_EQ(DB_relax_sync(&t, 0), 0);  // back to synced writes: what was written is synced
    EXPECT_EQ(SyncCount::syncs, 2);
    t.Set({"MORE", "X"});
    ASSERT_EQ(t.DB_append(), 0);
    EXPECT_GT(SyncCount::syncs, 2);
  }
  {
    ASSERT_EQ(DB_relax_sync(&t, 1), 0);
    t.Set({"AGAIN", "X"});
    ASSERT_EQ(t.DB_append(), 0);
    SyncCount count;
    ASSERT_EQ(t.DB_close(), 0);  // the close syncs the files
    EXPECT_EQ(SyncCount::syncs, 2);
  }
  EXPECT_EQ(DB_relax_sync(nullptr, 1), -1);
}

}  // namespace
