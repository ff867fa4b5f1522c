// SPDX-License-Identifier: MIT
// Writes that fail: each operation runs in a child process under a file-size limit (standing
// for a quota) and on a small, full tmpfs (a full disk, where the system allows mounting one).
// Afterwards the call has reported failure with the system's reason, or has done all of its
// work; the table opens, its count is what the file holds, the index is complete, and the
// records are exactly those before the call (on failure) or after it (on success).
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "bulk_append.h"
#include "table_audit.h"
#include "table_fixture.h"

namespace {

using tabletest::AuditTable;
using tabletest::Field;
using tabletest::Fields;
using tabletest::Table;
using tabletest::TempDir;

// 97 + 25 * 1143 = 28672 bytes: the table fills whole pages, so that on a full disk the first
// byte it grows by needs a page that is not there.
constexpr int kRecords = 1143;

struct Paths {
  std::string table, index, fresh_table, fresh_index;
};

using Records = std::vector<std::string>;

struct FaultCase {
  const char* name;
  bool open_with_index;  // the table is opened with its index for the call
  std::function<int16_t(Table&, const Paths&)> call;
  std::function<Records(const Records&)> after;  // the records when the call succeeds
  int64_t limit;         // file-size limit; 0: the size of the largest file, -1: the table's
  bool must_fail_under_limit;
  bool makes_fresh_table;  // the call creates fresh_table (and fresh_index)
};

std::vector<FIELD> TheFields() { return Fields({Field("KEY", 'C', 16), Field("NAME", 'C', 8)}); }

// Image of a record as DB_append writes it from Set({key, name}).
std::string Image(const std::string& key, const std::string& name) {
  std::string s = " " + key;
  s.resize(17, ' ');
  std::string n = name;
  n.resize(8, ' ');
  return s + n;
}

// Appends kBulk records B0, B1, ... in one call.
constexpr int kBulk = 40;
int16_t BulkAppend(Table& t) {
  constexpr int kFlat = 17 + 9;  // KEY C16, NAME C8, each with its zero byte
  std::string flats(kFlat * kBulk, '\0');
  for (int k = 0; k < kBulk; ++k) {
    std::snprintf(&flats[static_cast<size_t>(k) * kFlat], 17, "B%d", (k * 7) % kBulk);
    std::snprintf(&flats[static_cast<size_t>(k) * kFlat + 17], 9, "BULK");
  }
  return DB_append_records(&t, flats.data(), kFlat, kBulk);
}
Records WithBulk(const Records& r) {
  Records out = r;
  for (int k = 0; k < kBulk; ++k) out.push_back(Image("B" + std::to_string((k * 7) % kBulk), "BULK"));
  return out;
}

Records Same(const Records& r) { return r; }
Records WithoutDeleted(const Records& r) {
  Records out;
  for (const std::string& s : r) {
    if (s[0] != '*') out.push_back(s);
  }
  return out;
}

const FaultCase kCases[] = {
    {"append", false,
     [](Table& t, const Paths&) {
       t.Set({"NEWKEY", "NEW"});
       return t.DB_append();
     },
     [](const Records& r) {
       Records out = r;
       out.push_back(Image("NEWKEY", "NEW"));
       return out;
     },
     -1, true, false},
    // The table may grow by one record, the index (the larger file) may not.
    {"indexed append", true,
     [](Table& t, const Paths&) {
       t.Set({"AAA", "FIRST"});
       return t.DB_append();
     },
     [](const Records& r) {
       Records out = r;
       out.push_back(Image("AAA", "FIRST"));
       return out;
     },
     0, true, false},
    {"bulk append", false,
     [](Table& t, const Paths&) { return BulkAppend(t); },
     WithBulk, -1, true, false},
    // The table may grow by the records, the index (the larger file) may not.
    {"indexed bulk append", true,
     [](Table& t, const Paths&) { return BulkAppend(t); },
     WithBulk, 0, true, false},
    {"pack", true, [](Table& t, const Paths&) { return t.DB_pack(); }, WithoutDeleted, 0, true,
     false},
    {"reindex", true, [](Table& t, const Paths&) { return t.DB_reindex(); }, Same, 0, false,
     false},
    {"index creation", false,
     [](Table& t, const Paths& p) { return t.CreateIndex(p.fresh_index, "\x01\x02"); }, Same, 512,
     true, false},
    {"delete in place", true,
     [](Table& t, const Paths&) {
       t.DB_goto(0);
       return t.DB_delete();
     },
     nullptr, 0, false, false},
    {"zap", true, [](Table& t, const Paths&) { return t.DB_zap(); },
     [](const Records&) { return Records{}; }, 0, false, false},
    {"table creation", false,
     [](Table& t, const Paths& p) {
       auto fields = TheFields();
       return t.Create(p.fresh_table, fields);
     },
     Same, 50, true, true},
    {"setup of a new table", false,
     [](Table& t, const Paths& p) {
       auto fields = TheFields();
       char keyspec[] = "\x01";
       const int16_t ok = t.DB_setup(const_cast<char*>(p.fresh_table.c_str()),
                                     const_cast<char*>(p.fresh_index.c_str()), fields.data(),
                                     keyspec);
       return static_cast<int16_t>(ok == 1 ? 0 : -1);
     },
     Same, 50, true, true},
};

void Prepare(const Paths& p) {
  auto fields = TheFields();
  Table t;
  ASSERT_EQ(t.Create(p.table, fields), 0);
  for (int i = 0; i < kRecords; ++i) {
    t.Set({"K" + std::to_string(1000 + (i * 37) % kRecords), "N" + std::to_string(i)});
    ASSERT_EQ(t.DB_append(), 0);
  }
  for (int i = 0; i < kRecords; i += 3) {
    t.DB_goto(i);
    ASSERT_EQ(t.DB_delete(), 0);
  }
  ASSERT_EQ(t.CreateIndex(p.index, "\x01\x02"), 0);
  ASSERT_EQ(t.DB_close(), 0);
}

int64_t SizeOf(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(n);
}

enum class Fault { kFileSizeLimit, kFullDisk };

// Runs in the child: the case under the fault, then the audit. Returns the report line:
// "<result> <errno> <problem or ok>".
std::string RunCase(const FaultCase& c, const std::string& dir, Fault fault) {
  const Paths p{dir + "/t.dbf", dir + "/t.ndx", dir + "/fresh.dbf", dir + "/fresh.ndx"};
  Prepare(p);
  if (::testing::Test::HasFatalFailure()) return "0 0 preparation failed";
  const tabletest::Audit before = AuditTable(p.table, p.index);
  if (!before.problem.empty()) return "0 0 before: " + before.problem;

  std::string filler = dir + "/filler";
  if (fault == Fault::kFileSizeLimit) {
    ::signal(SIGXFSZ, SIG_IGN);
    const int64_t largest = std::max(SizeOf(p.table), SizeOf(p.index));
    const rlim_t limit = static_cast<rlim_t>(
        c.limit > 0 ? c.limit : c.limit < 0 ? SizeOf(p.table) : largest);
    struct rlimit rl {limit, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &rl);
  } else {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
    char block[4096] = {};
    while (::write(fd, block, sizeof block) == static_cast<ssize_t>(sizeof block)) {
    }
    ::close(fd);
  }
  int16_t result = 0;
  int error = 0;
  {
    Table t;
    if (t.Use(p.table, c.open_with_index ? p.index : "") != 0) return "0 0 open failed";
    errno = 0;
    result = c.call(t, p);
    error = errno;
    t.DB_close();
  }
  struct rlimit none {RLIM_INFINITY, RLIM_INFINITY};
  ::setrlimit(RLIMIT_FSIZE, &none);
  ::unlink(filler.c_str());

  std::ostringstream out;
  out << result << " " << (result != 0 ? error : 0) << " ";
  // The index that must be complete afterwards: the one the call kept up, or the one it made.
  std::string index;
  if (c.open_with_index) index = p.index;
  if (c.name == std::string("index creation") && result == 0) index = p.fresh_index;
  if (c.makes_fresh_table) {
    const bool made = std::filesystem::exists(p.fresh_table);
    if (result != 0 && (made || std::filesystem::exists(p.fresh_index))) {
      out << "a failed creation left a file";
      return out.str();
    }
    if (result == 0 && !made) {
      out << "no table made";
      return out.str();
    }
  }
  const tabletest::Audit after = AuditTable(p.table, index);
  if (!after.problem.empty()) {
    out << after.problem;
    return out.str();
  }
  if (result != 0 && std::filesystem::exists(p.fresh_index) && !c.makes_fresh_table) {
    out << "a failed index creation left its file";
    return out.str();
  }
  Records expected = before.records;
  if (result == 0 && c.after) expected = c.after(before.records);
  // A record marked in place: the same records, one more of them marked.
  if (!c.after && after.records.size() != expected.size()) {
    out << "records lost or added";
    return out.str();
  }
  if (c.after != nullptr && after.records != expected) {
    out << "records differ: " << after.records.size() << " where " << expected.size()
        << " expected";
    return out.str();
  }
  out << "ok";
  return out.str();
}

// Mounts a tmpfs of `kib` KiB on `dir` in a mount namespace of this process alone; false when
// the system does not allow it.
bool MountSmallTmpfs(const std::string& dir, int kib) {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = "size=" + std::to_string(kib) + "k";
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Runs the case in a child process; the report, or "skip" when the fault cannot be arranged.
std::string InChild(const FaultCase& c, Fault fault) {
  TempDir dir;
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(30);
    std::string report;
    if (fault == Fault::kFullDisk && !MountSmallTmpfs(dir.Path(), 256)) {
      report = "skip";
    } else {
      report = RunCase(c, dir.Path(), fault);
    }
    (void)!::write(fds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child ended by signal " + std::to_string(WTERMSIG(status));
  return report;
}

TEST(FaultInjection, UnderAFileSizeLimit) {
  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::istringstream report(InChild(c, Fault::kFileSizeLimit));
    int result = 0, error = 0;
    std::string problem;
    report >> result >> error;
    std::getline(report >> std::ws, problem);
    EXPECT_EQ(problem, "ok");
    if (c.must_fail_under_limit) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(error, EFBIG) << std::strerror(error);
    } else {
      EXPECT_EQ(result, 0);
    }
  }
}

// With the signal of the file-size limit left as the system sets it (which stops the process),
// a write past the limit fails with EFBIG: creating a table whose header does not fit reports
// the failure and leaves no file behind, neither the table nor a temporary.
TEST(FaultInjection, PastTheFileSizeLimitWithTheSignalAtItsDefault) {
  TempDir dir;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    std::vector<FIELD> fields = Fields({});
    for (int i = 0; i < 12; ++i) {
      fields.insert(fields.end() - 1, Field(("F" + std::to_string(i)).c_str(), 'C', 10));
    }
    const std::string table = dir.File("x.dbf"), index = dir.File("x.ndx");
    const std::string kept = dir.File("kept.dbf");
    {
      // A table made before the limit: appends past the limit fail, the table stays.
      Table t;
      if (t.Create(kept, fields) != 0) ::_exit(10);
    }
    struct rlimit rl {300, RLIM_INFINITY};  // below the 417 bytes of the header
    ::setrlimit(RLIMIT_FSIZE, &rl);
    int code = 0;
    {
      Table t;
      errno = 0;
      if (t.Create(table, fields) != -1 || errno != EFBIG) code = 11;
      char key_field[] = "\x01";
      ::close(2);  // the failure box goes to standard error
      if (code == 0 && t.DB_setup(const_cast<char*>(table.c_str()),
                                  const_cast<char*>(index.c_str()), fields.data(), key_field) != 0) {
        code = 12;
      }
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      if (entry.path() != kept && code == 0) code = 13;
    }
    {
      struct rlimit wide {RLIM_INFINITY, RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &wide);
      Table t;
      if (t.Use(kept) != 0) code = code == 0 ? 14 : code;
      ::setrlimit(RLIMIT_FSIZE, &rl);
      errno = 0;
      t.Set({"X"});
      if (t.DB_append() != -1 || errno != EFBIG) code = code == 0 ? 15 : code;
      if (t.DB_reccount() != 0) code = code == 0 ? 16 : code;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FaultInjection, OnAFullDisk) {
  int skipped = 0;
  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string line = InChild(c, Fault::kFullDisk);
    if (line == "skip") {
      ++skipped;
      continue;
    }
    std::istringstream report(line);
    int result = 0, error = 0;
    std::string problem;
    report >> result >> error;
    std::getline(report >> std::ws, problem);
    EXPECT_EQ(problem, "ok");
    // Where the disk still had room in a page the file already holds, the call may succeed.
    if (result != 0) {
      EXPECT_EQ(error, ENOSPC) << std::strerror(error);
    }
  }
  if (skipped > 0) GTEST_SKIP() << "this system does not allow mounting a tmpfs";
}

}  // namespace
