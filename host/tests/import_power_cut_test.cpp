// SPDX-License-Identifier: MIT
// Power cuts during the host's table work: the writes, syncs and name changes of `table import`
// and of `table repair` are recorded at the platform's file seam, every state the device may
// hold after a cut at any instant is built from the record (power_cut_states.h), and on each
// `table check` must say what the table is, `table repair` must bring it back (and then check
// must find it sound), and the people must be those before the import or after it, after it
// once the import returned; a repair cut short must lose no record it was keeping.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/practice/chart_table.h"
#include "engine/practice/csv_import.h"
#include "engine/practice/table_repair.h"
#include "engine/text/errors.h"
#include "power_cut_states.h"

namespace {

namespace fs = std::filesystem;
using host::Access;
using host::ChartTable;
using host::TablePath;

std::string Csv(int from, int to) {
  std::string csv = "key,name,date,time,zone,longitude,latitude\n";
  for (int i = from; i < to; ++i)
    csv += "P" + std::to_string(1000 + i) + ",Person " + std::to_string(i) +
           ",1990-01-01,12:00,0,0,0\n";
  return csv;
}

std::set<std::string> Keys(int from, int to) {
  std::set<std::string> keys;
  for (int i = from; i < to; ++i) keys.insert("P" + std::to_string(1000 + i));
  return keys;
}

class HostPowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orbexa-host-cut-XXXXXX";
    root_ = mkdtemp(pattern);
    folder_ = root_ + "/t";
    fs::create_directory(folder_);
    table_ = folder_ + "/charts.dbf";
    setenv("WININI", (root_ + "/win.ini").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root_); }

  void WriteCsv(const std::string& text) { std::ofstream(root_ + "/in.csv") << text; }
  host::ImportOutcome Import() {
    return host::ImportCsvFile(root_ + "/in.csv", "in.csv", TablePath{table_, false},
                               host::ImportOptions{}, nullptr);
  }

  std::multiset<std::string> Read() {
    std::multiset<std::string> keys;
    ChartTable table(TablePath{table_, false}, Access::kRead);
    table.ForEach([&](const host::RecordBlock& b, bool) {
      std::string key(b.key, strnlen(b.key, sizeof b.key));
      key.erase(key.find_last_not_of(' ') + 1);
      keys.insert(key);
    });
    return keys;
  }

  // The people of the table as it stands, after check and repair; a problem or "". A table
  // that check calls sound is read as it is too: it must hold the same people.
  std::string CheckRepairAndRead(std::multiset<std::string>* keys) {
    try {
      const host::TableState before = host::ExamineTable(table_);
      std::multiset<std::string> unrepaired;
      if (before.problems.empty()) unrepaired = Read();
      host::RepairTable(table_);
      const host::TableState after = host::ExamineTable(table_);
      if (!after.problems.empty()) return "after repair: " + after.problems[0];
      *keys = Read();
      if (before.problems.empty() && unrepaired != *keys)
        return "check found it sound, but repair changed its people";
    } catch (const std::exception& e) {
      return std::string("refused: ") + e.what();
    }
    return "";
  }

  std::string root_, folder_, table_;
};

TEST_F(HostPowerCut, AnImportCutAtAnyInstantLeavesTheOldPeopleOrAllTheNewOnes) {
  ChartTable::Create(table_);
  WriteCsv(Csv(0, 6));
  ASSERT_EQ(Import().status, 0);
  WriteCsv(Csv(6, 40));
  powercut::Recorder r(folder_);
  r.Start();
  const host::ImportOutcome done = Import();
  r.Stop();
  ASSERT_EQ(done.status, 0) << done.refusal;
  const size_t returned = r.Mark();
  const std::set<std::string> before = Keys(0, 6), after = Keys(0, 40);
  const int states = powercut::CheckStates(r, returned, folder_, [&](bool committed) {
    std::multiset<std::string> keys;
    const std::string problem = CheckRepairAndRead(&keys);
    if (!problem.empty()) return problem;
    const std::set<std::string> unique(keys.begin(), keys.end());
    if (unique.size() != keys.size()) return std::string("a person twice");
    if (unique == after) return std::string();
    if (unique == before && !committed) return std::string();
    return "people: " + std::to_string(unique.size()) + (committed ? " after the import" : "");
  });
  EXPECT_GT(states, 50);
}

TEST_F(HostPowerCut, ARepairCutAtAnyInstantLosesNoRecordItKeeps) {
  ChartTable::Create(table_);
  WriteCsv(Csv(0, 30));
  ASSERT_EQ(Import().status, 0);
  // Damage a crash leaves: a half record beyond the count, and an index that does not match.
  {
    std::ofstream(table_, std::ios::app | std::ios::binary) << std::string(100, 'x');
    std::fstream index(folder_ + "/charts.lix", std::ios::in | std::ios::out | std::ios::binary);
    index.seekp(4);
    index.put(7);
  }
  ASSERT_FALSE(host::ExamineTable(table_).problems.empty() &&
               host::ExamineTable(table_).index_problem.empty());
  powercut::Recorder r(folder_);
  r.Start();
  host::RepairTable(table_);
  r.Stop();
  const std::set<std::string> kept = Keys(0, 30);
  const int states = powercut::CheckStates(r, r.Mark(), folder_, [&](bool) {
    std::multiset<std::string> keys;
    const std::string problem = CheckRepairAndRead(&keys);
    if (!problem.empty()) return problem;
    if (std::set<std::string>(keys.begin(), keys.end()) != kept || keys.size() != kept.size())
      return "people: " + std::to_string(keys.size());
    return std::string();
  });
  EXPECT_GT(states, 5);
}

}  // namespace
