// SPDX-License-Identifier: MIT
// The chart table under the conditions a user meets: a read-only table, refused commands,
// a file-size limit, links and long paths, several commands at once, and damage that
// `table check` reports and `table repair` mends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <chrono>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "dbase_format.h"
#include "run_program.h"

using hosttest::ReadFile;
using hosttest::Result;
using hosttest::Sandbox;
using hosttest::WriteFile;

namespace fs = std::filesystem;

namespace {

std::string ExamplesCsv() { return ReadFile(std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"); }

std::string IndexOf(const std::string& table) {
  return table.substr(0, table.size() - 4) + ".lix";
}

// The bytes and the modification time of a file.
struct Snapshot {
  std::string bytes;
  int64_t mtime_ns = 0;
  bool operator==(const Snapshot&) const = default;
};
Snapshot Take(const std::string& path) {
  struct stat st {};
  Snapshot s;
  if (::stat(path.c_str(), &st) == 0) {
    s.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.bytes = ReadFile(path);
  }
  return s;
}

void Import(const Sandbox& box, const std::string& csv = ExamplesCsv()) {
  WriteFile(box.Path("in.csv"), csv);
  Result r = box.Run({"table", "import", "in.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
}

std::vector<std::string> Keys(const Sandbox& box) {
  Result r = box.Run({"table", "list", "--json"});
  std::vector<std::string> keys;
  if (r.status != 0) return keys;
  for (const auto& p : nlohmann::json::parse(r.out)) keys.push_back(p["key"]);
  return keys;
}

TEST(TableSafety, ReadCommandsWorkOnAReadOnlyTableAndLeaveItAlone) {
  Sandbox box;
  Import(box);
  const std::string table = box.DefaultTable(), index = IndexOf(table);
  for (const std::string& p : {table, index}) ::chmod(p.c_str(), 0444);
  for (const std::string& d : {box.dir(), box.dir() + "/data", box.dir() + "/data/orbexa"})
    ::chmod(d.c_str(), 0555);
  ::chmod(box.Path("win.ini").c_str(), 0644);
  const Snapshot t0 = Take(table), i0 = Take(index);
  // Root ignores file modes: the commands run as nobody, who may only read.
  std::vector<std::string> as_reader;
  if (::geteuid() == 0) as_reader = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  auto run = [&](std::vector<std::string> args) {
    std::vector<std::string> argv = as_reader;
    argv.push_back(hosttest::Orbexa());
    argv.insert(argv.end(), args.begin(), args.end());
    return box.Exec(argv);
  };
  const std::vector<std::vector<std::string>> reads = {
      {"table", "list"},
      {"table", "show", "ANA"},
      {"table", "find", "A"},
      {"table", "export", "-"},
      {"table", "check"},
      {"chart", "ANA"},
      {"return", "solar", "ANA", "--year", "2020"},
      {"relationship", "ANA", "AROHA", "AMARA"},
  };
  for (const auto& args : reads) {
    Result r = run(args);
    EXPECT_EQ(r.status, 0) << args[0] << " " << args[1] << ": " << r.err;
    EXPECT_FALSE(r.out.empty()) << args[0] << " " << args[1];
  }
  Result write = run({"table", "delete", "ANA"});
  EXPECT_EQ(write.status, 1);
  EXPECT_NE(write.err.find("Permission denied"), std::string::npos) << write.err;
  EXPECT_TRUE(Take(table) == t0);
  EXPECT_TRUE(Take(index) == i0);
  // Without its index (which cannot be made in the read-only folder) the table reads in key
  // order all the same.
  fs::remove(index);
  Result list = run({"table", "list", "--json"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(nlohmann::json::parse(list.out).size(), 11u);
  EXPECT_EQ(run({"chart", "ANA"}).status, 0);
  EXPECT_TRUE(Take(table) == t0);
  EXPECT_FALSE(fs::exists(index));
  for (const std::string& d : {box.dir(), box.dir() + "/data", box.dir() + "/data/orbexa"})
    ::chmod(d.c_str(), 0755);
}

TEST(TableSafety, RefusedCommandsChangeNothingOnDisk) {
  Sandbox box;
  Import(box);
  const std::string table = box.DefaultTable(), index = IndexOf(table);
  // With the index missing, and with an index whose count is not the table's.
  std::string stale = ReadFile(index);
  stale[4] = static_cast<char>(stale[4] + 1);
  for (const std::string& state : {std::string(), stale}) {
    if (state.empty()) fs::remove(index); else WriteFile(index, state);
    const Snapshot t0 = Take(table), i0 = Take(index);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"table", "show", "NOBODY"},
          {"table", "add", "ANA", "--date", "2000-01-01", "--time", "12:00", "--zone", "0",
           "--lon", "0", "--lat", "0"},
          {"table", "edit", "NOBODY", "--notes", "x"},
          {"table", "delete", "NOBODY"}}) {
      Result r = box.Run(args);
      EXPECT_EQ(r.status, 2) << args[1] << ": " << r.err;
      EXPECT_TRUE(Take(table) == t0) << args[1];
      EXPECT_TRUE(Take(index) == i0) << args[1];
    }
    // Reading works all the same, in key order.
    std::vector<std::string> keys = Keys(box);
    EXPECT_EQ(keys.size(), 11u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_TRUE(Take(index) == i0);
  }
  // The first change rebuilds it.
  Result del = box.Run({"table", "delete", "ANA"});
  EXPECT_EQ(del.status, 0) << del.err;
  EXPECT_NE(del.err.find("rebuilt"), std::string::npos);
  EXPECT_EQ(box.Run({"table", "check"}).status, 0);
}

TEST(TableSafety, FailedWritesSayWhyAndLoseNothing) {
  Sandbox box;
  Import(box);
  const std::string table = box.DefaultTable();
  const std::vector<std::string> before = Keys(box);
  const std::string limit = "--fsize=" + std::to_string(fs::file_size(table));
  std::string more = "key,name,date,time,zone,longitude,latitude\n";
  for (int i = 0; i < 20; ++i) more += "NEW" + std::to_string(i) + ",New,1990-01-01,12:00,0,0,0\n";
  WriteFile(box.Path("more.csv"), more);
  struct Case {
    std::vector<std::string> args;
    bool grows;  // needs more room, so it must fail; else it must work under the limit
  };
  const std::vector<Case> cases = {
      {{"table", "import", "more.csv"}, true},
      {{"table", "add", "ZED", "--date", "2000-01-01", "--time", "12:00", "--zone", "0",
        "--lon", "0", "--lat", "0"},
       true},
      {{"table", "edit", "ANA", "--notes", "edited in place"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {"prlimit", limit, hosttest::Orbexa()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Result r = box.Exec(argv);
    if (c.grows) {
      EXPECT_EQ(r.status, 1) << c.args[1];
      EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
    }
    Result check = box.Run({"table", "check"});
    EXPECT_EQ(check.status, 0) << c.args[1] << ": " << check.out;
    EXPECT_EQ(Keys(box), before) << c.args[1];
  }
}

// The same on a full disk: a small tmpfs of a mount namespace of the test's own (skipped where
// the system does not allow one), filled up before each command.
TEST(TableSafety, FailedWritesOnAFullDisk) {
  Sandbox box;
  Import(box);
  const std::string disk = box.Path("disk");
  fs::create_directory(disk);
  std::string more = "key,name,date,time,zone,longitude,latitude\n";
  for (int i = 0; i < 40; ++i) more += "NEW" + std::to_string(i) + ",New,1990-01-01,12:00,0,0,0\n";
  WriteFile(box.Path("more.csv"), more);
  const std::string o = hosttest::Orbexa(), t = disk + "/charts.dbf";
  // Each command on a full disk, then the check and the keys on a disk with room again.
  const std::string script =
      "set -u; mount -t tmpfs -o size=64k tmpfs " + disk + " || exit 77; "
      "cp " + box.DefaultTable() + " " + IndexOf(box.DefaultTable()) + " " + disk + "/ || exit 3; "
      "run() { dd if=/dev/zero of=" + disk + "/filler bs=4k 2>/dev/null; "
      "  " + o + " --table " + t + " \"$@\" >/dev/null 2>>err.txt; echo \"$1 $2 $?\" >> status.txt; "
      "  rm -f " + disk + "/filler; " + o + " --table " + t + " table check >/dev/null 2>&1; "
      "  echo \"check $?\" >> status.txt; " + o + " --table " + t + " table list --json > keys-$2.json; }; "
      "run table import more.csv; "
      "run table add ZED --date 2000-01-01 --time 12:00 --zone 0 --lon 0 --lat 0; "
      "run table pack; exit 0";
  ASSERT_EQ(box.Run({"table", "delete", "NILS"}).status, 0);  // so that pack must move records
  const std::vector<std::string> before = Keys(box);
  Result r = box.Exec({"unshare", "--mount", "--propagation", "private", "sh", "-c", script});
  if (r.status == 77 || (r.status != 0 && r.err.find("unshare") != std::string::npos))
    GTEST_SKIP() << "this system does not allow mounting a tmpfs: " << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream status(ReadFile(box.Path("status.txt")));
  const std::string err = ReadFile(box.Path("err.txt"));
  std::vector<std::string> expected = before;
  for (const char* what : {"import", "add", "pack"}) {
    SCOPED_TRACE(what);
    std::string table_word, command, check_word;
    int exit_status = -1, check_status = -1;
    status >> table_word >> command >> exit_status >> check_word >> check_status;
    EXPECT_EQ(command, what);
    EXPECT_EQ(check_status, 0);
    // Where the disk still had room in a page the file holds, the command may succeed; the
    // import needs pages that are not there.
    if (command == "import") {
      EXPECT_EQ(exit_status, 1);
    }
    if (exit_status == 0 && command == "add") expected.push_back("ZED");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> keys;
    for (const auto& p : nlohmann::json::parse(ReadFile(box.Path("keys-" + command + ".json"))))
      keys.push_back(p["key"]);
    EXPECT_EQ(keys, expected);
  }
  EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
}

TEST(TableSafety, LinksAndLongPaths) {
  Sandbox box;
  // A table reached through a link: its index goes beside the table, not the link.
  ASSERT_EQ(box.Run({"--table", box.Path("real.dbf"), "table", "create"}).status, 0);
  fs::create_symlink(box.Path("real.dbf"), box.Path("link.dbf"));
  WriteFile(box.Path("in.csv"), ExamplesCsv());
  ASSERT_EQ(box.Run({"--table", box.Path("link.dbf"), "table", "import", "in.csv"}).status, 0);
  EXPECT_FALSE(fs::exists(box.Path("link.lix")));
  EXPECT_EQ(box.Run({"--table", box.Path("real.dbf"), "table", "list"}).status, 0);
  EXPECT_EQ(box.Run({"--table", box.Path("link.dbf"), "table", "check"}).status, 0);
  // Paths of 76 to 79 characters that do not end in .dbf: the index path is longer than the
  // library takes, and the table is made with it or not at all.
  for (size_t length = 76; length <= 80; ++length) {
    std::string name = box.Path("");
    name += std::string(length - name.size(), 't');
    ASSERT_EQ(name.size(), length);
    Result c = box.Run({"--table", name, "table", "create"});
    ASSERT_EQ(c.status, 0) << c.err;
    Result a = box.Run({"--table", name, "table", "import", "in.csv"});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(box.Run({"--table", name, "table", "check"}).status, 0);
  }
}

// Runs `n` programs at once; their results.
std::vector<Result> AtOnce(const Sandbox& box, const std::vector<std::vector<std::string>>& runs) {
  std::vector<Result> results(runs.size());
  std::vector<pid_t> pids;
  std::vector<std::string> outs;
  for (size_t i = 0; i < runs.size(); ++i) {
    const std::string out = box.Path("run" + std::to_string(i) + ".out");
    pid_t pid = fork();
    if (pid == 0) {
      Result r = box.Run(runs[i]);
      WriteFile(out, std::to_string(r.status) + "\n" + r.out);
      _exit(0);
    }
    pids.push_back(pid);
    outs.push_back(out);
  }
  for (size_t i = 0; i < pids.size(); ++i) {
    int status = 0;
    waitpid(pids[i], &status, 0);
    std::string text = ReadFile(outs[i]);
    results[i].status = std::stoi(text.substr(0, text.find('\n')));
    results[i].out = text.substr(text.find('\n') + 1);
  }
  return results;
}

std::vector<std::string> AddArgs(const std::string& key) {
  return {"table", "add", key, "--date", "2000-01-01", "--time", "12:00", "--zone", "0",
          "--lon", "0", "--lat", "0"};
}

TEST(TableSafety, CommandsAtOnce) {
  for (int round = 0; round < 4; ++round) {
    Sandbox box;
    // Eight adds that each find no table and create it: every one reported "Added" is there.
    std::vector<std::vector<std::string>> adds;
    for (int i = 0; i < 8; ++i) adds.push_back(AddArgs("P" + std::to_string(i)));
    std::vector<Result> r = AtOnce(box, adds);
    std::set<std::string> added;
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(r[i].status, 0) << r[i].out;
      if (r[i].status == 0) added.insert("P" + std::to_string(i));
    }
    std::vector<std::string> keys = Keys(box);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), added);
    EXPECT_EQ(keys.size(), added.size());
    // Eight adds of one key: one of them adds it, the others are refused.
    r = AtOnce(box, std::vector<std::vector<std::string>>(8, AddArgs("SAME")));
    int ok = 0;
    for (const Result& x : r) ok += x.status == 0;
    EXPECT_EQ(ok, 1);
    keys = Keys(box);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "SAME"), 1);
    EXPECT_EQ(box.Run({"table", "check"}).status, 0);
    // Eight creates of one new table: one says "Created", the others are refused (it exists).
    r = AtOnce(box, std::vector<std::vector<std::string>>(
                        8, {"table", "create", "--table", box.Path("new.dbf")}));
    ok = 0;
    for (const Result& x : r) {
      ok += x.status == 0 && x.out.find("Created") != std::string::npos;
      EXPECT_TRUE(x.status == 0 || x.status == 2) << x.status;
    }
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(box.Run({"table", "check", "--table", box.Path("new.dbf")}).status, 0);
  }
}

// A table that cannot be made (a file-size limit below its header) is refused with the
// system's reason, and nothing of it is left.
TEST(TableSafety, CreateUnderAFileSizeLimitLeavesNothing) {
  Sandbox box;
  const std::vector<std::string> before = [&] {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(box.dir())) v.push_back(e.path().string());
    return v;
  }();
  for (const char* limit : {"--fsize=0", "--fsize=100", "--fsize=384"}) {
    Result r = box.Exec({"prlimit", limit, hosttest::Orbexa(), "table", "create", "--table",
                         box.Path("small.dbf")});
    EXPECT_EQ(r.status, 1) << limit << ": " << r.err;
    EXPECT_NE(r.err.find("could not be created: File too large"), std::string::npos) << r.err;
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(box.dir())) after.push_back(e.path().string());
    EXPECT_EQ(after, before) << limit;
  }
}

// Damage of the kinds a crash or another program leaves, each mended by `table repair`.
TEST(TableSafety, CheckReportsAndRepairMends) {
  namespace f = ledrix::format;
  struct Damage {
    const char* name;
    const char* reported;  // in the output of check
    int kept;              // records after the repair
    std::function<void(std::string& table, std::string& index)> apply;
  };
  const Damage damages[] = {
      {"count larger than the file", "counts 14 records where the file holds 11", 11,
       [](std::string& t, std::string&) { t[4] = 14; }},
      {"a record cut short", "cut short", 11,
       [](std::string& t, std::string&) { t += std::string(100, 'x'); }},
      // The index still names the record beyond the count: it is counted back in.
      {"records beyond the count", "beyond the count", 11,
       [](std::string& t, std::string&) { t[4] = 10; }},
      {"index count", "index: stale", 11, [](std::string&, std::string& i) { i[4] = 9; }},
      {"index left busy", "index: left incomplete", 11,
       [](std::string&, std::string& i) { i[0] = 1; }},
      {"index out of order", "out of key order", 11,
       [](std::string&, std::string& i) { std::swap_ranges(i.begin() + 16, i.begin() + 36, i.begin() + 36); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    Sandbox box;
    Import(box);
    const std::string table = box.DefaultTable(), index = IndexOf(table);
    std::string t = ReadFile(table), i = ReadFile(index);
    d.apply(t, i);
    WriteFile(table, t);
    WriteFile(index, i);
    Result check = box.Run({"table", "check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find(d.reported), std::string::npos) << check.out;
    Result repair = box.Run({"table", "repair"});
    EXPECT_EQ(repair.status, 0) << repair.err;
    EXPECT_NE(repair.out.find("Repaired"), std::string::npos) << repair.out;
    EXPECT_EQ(box.Run({"table", "check"}).status, 0);
    EXPECT_EQ(Keys(box).size(), static_cast<size_t>(d.kept));
    EXPECT_NE(box.Run({"table", "repair"}).out.find("Nothing to repair"), std::string::npos);
  }
}

}  // namespace

namespace {

// An import killed at random moments: the table still lists every person it held, and all of
// the imported rows or none of them, each once; repair leaves it sound.
TEST(TableSafety, ImportKilledAtAnyMoment) {
  Sandbox box;
  Import(box);
  const std::vector<std::string> before = Keys(box);
  std::string csv = "key,name,date,time,zone,longitude,latitude\n";
  std::vector<std::string> rows;
  for (int i = 0; i < 300; ++i) {
    rows.push_back("R" + std::to_string(100000 + (i * 7919) % 90000));
    csv += rows.back() + ",Person,1990-01-01,12:00,0,0,0\n";
  }
  WriteFile(box.Path("rows.csv"), csv);
  const std::string table = box.DefaultTable(), index = IndexOf(table);
  const std::string t0 = ReadFile(table), i0 = ReadFile(index);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(box.Run({"table", "import", "rows.csv"}).status, 0);
  const auto full = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  std::mt19937 rng(7);
  for (int run = 0; run < 12; ++run) {
    WriteFile(table, t0);
    WriteFile(index, i0);
    const pid_t pid = fork();
    if (pid == 0) {
      // The program itself, so that the signal reaches it.
      if (chdir(box.dir().c_str()) != 0) _exit(127);
      setenv("XDG_DATA_HOME", box.Path("data").c_str(), 1);
      setenv("WININI", box.Path("win.ini").c_str(), 1);
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      const std::string program = hosttest::Orbexa();
      execl(program.c_str(), program.c_str(), "table", "import", "rows.csv", nullptr);
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(
        std::uniform_int_distribution<int64_t>(0, full.count())(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<std::string> keys = Keys(box);
    std::set<std::string> unique(keys.begin(), keys.end());
    ASSERT_EQ(unique.size(), keys.size()) << "run " << run;
    for (const std::string& k : before) ASSERT_EQ(unique.count(k), 1u) << k << " run " << run;
    const size_t imported = keys.size() - before.size();
    ASSERT_TRUE(imported == 0 || imported == rows.size()) << imported << " run " << run;
    for (size_t i = 0; i < rows.size(); ++i)
      ASSERT_EQ(unique.count(rows[i]), i < imported ? 1u : 0u) << rows[i] << " run " << run;
    ASSERT_EQ(box.Run({"table", "repair"}).status, 0);
    ASSERT_EQ(box.Run({"table", "check"}).status, 0) << "run " << run;
  }
}

}  // namespace
