// SPDX-License-Identifier: MIT
// The table commands as whole processes on 100,000 and 1,000,000 chart rows, beside the sqlite3
// program doing the same work on the same CSV file in the same run:
//
//   import     orbexa table import rows.csv    sqlite3: .import rows.csv plus an index on the key
//   list       orbexa table list               sqlite3: select * ... order by key
//   export     orbexa table export out.csv     sqlite3: .mode csv, .once out.csv, select ... order by key
//   find       orbexa table find K000007       sqlite3: key, name, place or notes like ... (a scan)
//   find_key   orbexa table find K000007 --key sqlite3: key >= 'K000007' and key < 'K000008'
//                                              (through its index)
//
// Each benchmark runs ours and the peer alternately (so that a busy machine slows both alike)
// and reports the medians of time and of peak memory (the process's largest resident set); the
// ratios ours / sqlite3 are printed (time target: at most 1.5; memory: import at most 64 MiB at
// 1,000,000 rows, list, export and find at most 16 MiB at any size).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

struct Workspace {
  std::string dir, csv, table_home, db;
};

// What one run took: seconds of wall time, the largest resident set in MiB.
struct Cost {
  double seconds = 0, peak_mib = 0;
};

// Runs `argv` with standard input and output from and to the files named (empty: /dev/null);
// what it took. Aborts the benchmark when the program fails.
Cost Run(const std::vector<std::string>& argv, const std::string& in, const std::string& out,
         const std::vector<std::string>& env = {}) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int i = open(in.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
    const int o = open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (i < 0 || o < 0) _exit(126);
    dup2(i, 0);
    dup2(o, 1);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", argv[0].c_str(), status);
    std::exit(1);
  }
  return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// Chart rows as the export writes them: unique keys in random order, names and places with
// accents, every field filled.
void WriteRows(const std::string& path, int rows) {
  std::mt19937 rng(1);
  const char* first[] = {"Ana", "João", "Zoë", "Chloé", "Søren", "Mateo", "Priya", "Kenji",
                         "Aroha", "Sigríður", "Nils", "Amara"};
  const char* last[] = {"Souza", "Almeida", "Ibáñez", "Jónsdóttir", "Pålsson", "Okafor",
                        "Tremblay", "Morita", "Raman", "Ngata"};
  const char* places[] = {"São Paulo", "Lisboa", "Reykjavík", "Tromsø", "Montréal", "Osaka",
                          "Buenos Aires", "Chennai", "Wellington", "Lagos"};
  std::vector<int> order(rows);
  for (int i = 0; i < rows; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  std::ofstream f(path, std::ios::binary);
  f << "key,name,place,country,date,time,zone,longitude,latitude,source,notes\n";
  char line[512];
  for (int i = 0; i < rows; ++i) {
    const int k = order[i];
    std::snprintf(line, sizeof line,
                  "K%07d,%s %s,%s,BR,%04d-%02d-%02d,%02d:%02d:%02d,03w00,%03dw%02d,%02ds%02d,"
                  "birth certificate,client since %d\n",
                  k * 7, first[rng() % 12], last[rng() % 10], places[rng() % 10],
                  1900 + static_cast<int>(rng() % 120), 1 + static_cast<int>(rng() % 12),
                  1 + static_cast<int>(rng() % 28), static_cast<int>(rng() % 24),
                  static_cast<int>(rng() % 60), static_cast<int>(rng() % 60),
                  static_cast<int>(rng() % 180), static_cast<int>(rng() % 60),
                  static_cast<int>(rng() % 90), static_cast<int>(rng() % 60),
                  2000 + static_cast<int>(rng() % 25));
    f << line;
  }
}

// The folder of all the runs; a workspace per number of rows in it.
const std::string& Folder() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/orbexa-table-bench-XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  return dir;
}

const Workspace& Work(int rows) {
  static std::map<int, Workspace> all;
  auto [at, made] = all.try_emplace(rows);
  Workspace& w = at->second;
  if (made) {
    w.dir = Folder() + "/" + std::to_string(rows);
    fs::create_directories(w.dir);
    w.csv = w.dir + "/rows.csv";
    w.table_home = w.dir + "/data";
    w.db = w.dir + "/rows.db";
    WriteRows(w.csv, rows);
  }
  return w;
}

std::vector<std::string> OurEnv(const Workspace& w) {
  return {"XDG_DATA_HOME=" + w.table_home, "WININI=" + w.dir + "/win.ini"};
}

std::vector<std::string> Orbexa(std::vector<std::string> args) {
  args.insert(args.begin(), ORBEXA_PROGRAM);
  return args;
}

std::string Script(const Workspace& w, const std::string& name, const std::string& text) {
  const std::string path = w.dir + "/" + name;
  std::ofstream(path) << text;
  return path;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Runs {
  std::vector<double> seconds, peak;
  void Add(const Cost& c) {
    seconds.push_back(c.seconds);
    peak.push_back(c.peak_mib);
  }
};

void Report(benchmark::State& state, const char* what, int rows, const Runs& ours,
            const Runs& peer) {
  const double o = Median(ours.seconds), p = Median(peer.seconds);
  const double om = Median(ours.peak), pm = Median(peer.peak);
  state.counters["ours_ms"] = 1000 * o;
  state.counters["sqlite3_ms"] = 1000 * p;
  state.counters["ratio_ours_over_sqlite3"] = o / p;
  state.counters["ours_peak_MiB"] = om;
  state.counters["sqlite3_peak_MiB"] = pm;
  std::printf("%s of %d rows: orbexa %.0f ms, sqlite3 %.0f ms, ratio %.2f (target <= 1.5); "
              "peak memory orbexa %.1f MiB, sqlite3 %.1f MiB, ratio %.2f\n",
              what, rows, 1000 * o, 1000 * p, o / p, om, pm, om / pm);
}

void ImportBoth(const Workspace& w, Runs* ours, Runs* peer) {
  fs::remove_all(w.table_home);
  fs::remove(w.db);
  ours->Add(Run(Orbexa({"table", "import", w.csv}), "", "", OurEnv(w)));
  const std::string script = Script(w, "import.sql", ".mode csv\n.import " + w.csv +
                                                         " people\ncreate index people_key on "
                                                         "people(key);\n");
  peer->Add(Run({"sqlite3", w.db}, script, ""));
}

void BM_Import(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const Workspace& w = Work(rows);
  Runs ours, peer;
  for (auto _ : state) {
    ImportBoth(w, &ours, &peer);
    state.SetIterationTime(ours.seconds.back());
  }
  Report(state, "import", rows, ours, peer);
}
BENCHMARK(BM_Import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds)
    ->Arg(100000)->Arg(1000000);

const Workspace& Imported(int rows) {
  const Workspace& w = Work(rows);
  if (!fs::exists(w.db) || !fs::exists(w.table_home)) {
    Runs ignored;
    ImportBoth(w, &ignored, &ignored);
  }
  return w;
}

// One command of ours against the peer's statement, alternately.
void Compare(benchmark::State& state, const char* what, const std::vector<std::string>& ours_args,
             const std::vector<std::string>& peer_args, const std::string& peer_script) {
  const int rows = static_cast<int>(state.range(0));
  const Workspace& w = Imported(rows);
  std::vector<std::string> peer = {"sqlite3", w.db};
  peer.insert(peer.end(), peer_args.begin(), peer_args.end());
  const std::string script = peer_script.empty() ? "" : Script(w, "peer.sql", peer_script);
  Runs ours, theirs;
  for (auto _ : state) {
    ours.Add(Run(Orbexa(ours_args), "", "", OurEnv(w)));
    theirs.Add(Run(peer, script, ""));
    state.SetIterationTime(ours.seconds.back());
  }
  Report(state, what, rows, ours, theirs);
}

void BM_List(benchmark::State& state) {
  Compare(state, "list", {"table", "list"}, {"select * from people order by key"}, "");
}
BENCHMARK(BM_List)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds)
    ->Arg(100000)->Arg(1000000);

void BM_Export(benchmark::State& state) {
  const Workspace& w = Work(static_cast<int>(state.range(0)));
  Compare(state, "export", {"table", "export", w.dir + "/ours.csv"}, {},
          ".headers on\n.mode csv\n.once " + w.dir + "/peer.csv\nselect * from people order by key;\n");
}
BENCHMARK(BM_Export)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds)
    ->Arg(100000)->Arg(1000000);

// The beginning of ten keys (K0000070 .. K0000079 are keys 10 to 11 times 7 apart: K000007x).
void BM_Find(benchmark::State& state) {
  Compare(state, "find", {"table", "find", "K000007"},
          {"select * from people where key like 'K000007%' or name like 'K000007%' or name "
           "like '% K000007%' or place like 'K000007%' or place like '% K000007%' or notes "
           "like 'K000007%' or notes like '% K000007%' order by key"},
          "");
}
BENCHMARK(BM_Find)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds)
    ->Arg(100000)->Arg(1000000);

void BM_FindKey(benchmark::State& state) {
  Compare(state, "find --key", {"table", "find", "K000007", "--key"},
          {"select * from people where key >= 'K000007' and key < 'K000008' order by key"}, "");
}
BENCHMARK(BM_FindKey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds)
    ->Arg(100000)->Arg(1000000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return 0;
}
