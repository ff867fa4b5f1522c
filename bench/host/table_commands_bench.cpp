// SPDX-License-Identifier: MIT
// The table commands as whole processes on 100,000 chart rows, beside the sqlite3 program
// doing the same work on the same CSV file in the same run:
//
//   import   orbexa table import rows.csv    sqlite3: .import rows.csv plus an index on the key
//   list     orbexa table list               sqlite3: select * ... order by key
//   export   orbexa table export out.csv     sqlite3: .mode csv, .once out.csv, select ... order by key
//
// Each benchmark runs ours and the peer alternately (so that a busy machine slows both alike)
// and reports the medians; the ratio ours / sqlite3 is printed (the target is at most 1.5).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 100000;
constexpr int kRounds = 5;

struct Workspace {
  std::string dir, csv, table_home, db;
};

// Runs `argv` with standard input and output from and to the files named (empty: /dev/null);
// the seconds it took. Aborts the benchmark when the program fails.
double Run(const std::vector<std::string>& argv, const std::string& in, const std::string& out,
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
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", argv[0].c_str(), status);
    std::exit(1);
  }
  return seconds;
}

// Chart rows as the export writes them: unique keys in random order, names and places with
// accents, every field filled.
void WriteRows(const std::string& path) {
  std::mt19937 rng(1);
  const char* first[] = {"Ana", "João", "Zoë", "Chloé", "Søren", "Mateo", "Priya", "Kenji",
                         "Aroha", "Sigríður", "Nils", "Amara"};
  const char* last[] = {"Souza", "Almeida", "Ibáñez", "Jónsdóttir", "Pålsson", "Okafor",
                        "Tremblay", "Morita", "Raman", "Ngata"};
  const char* places[] = {"São Paulo", "Lisboa", "Reykjavík", "Tromsø", "Montréal", "Osaka",
                          "Buenos Aires", "Chennai", "Wellington", "Lagos"};
  std::vector<int> order(kRows);
  for (int i = 0; i < kRows; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  std::ofstream f(path, std::ios::binary);
  f << "key,name,place,country,date,time,zone,longitude,latitude,source,notes\n";
  char line[512];
  for (int i = 0; i < kRows; ++i) {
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

const Workspace& Work() {
  static const Workspace w = [] {
    Workspace w;
    char pattern[] = "/tmp/orbexa-table-bench-XXXXXX";
    w.dir = mkdtemp(pattern);
    w.csv = w.dir + "/rows.csv";
    w.table_home = w.dir + "/data";
    w.db = w.dir + "/rows.db";
    WriteRows(w.csv);
    return w;
  }();
  return w;
}

std::vector<std::string> OurEnv() {
  const Workspace& w = Work();
  return {"XDG_DATA_HOME=" + w.table_home, "WININI=" + w.dir + "/win.ini"};
}

std::vector<std::string> Orbexa(std::vector<std::string> args) {
  args.insert(args.begin(), ORBEXA_PROGRAM);
  return args;
}

std::string Script(const std::string& name, const std::string& text) {
  const std::string path = Work().dir + "/" + name;
  std::ofstream(path) << text;
  return path;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Report(benchmark::State& state, const char* what, const std::vector<double>& ours,
            const std::vector<double>& peer) {
  const double o = Median(ours), p = Median(peer);
  state.counters["ours_ms"] = 1000 * o;
  state.counters["sqlite3_ms"] = 1000 * p;
  state.counters["ratio_ours_over_sqlite3"] = o / p;
  std::printf("%s of %d rows: orbexa %.0f ms, sqlite3 %.0f ms, ratio %.2f (target <= 1.5)\n",
              what, kRows, 1000 * o, 1000 * p, o / p);
}

void ImportBoth(std::vector<double>* ours, std::vector<double>* peer) {
  const Workspace& w = Work();
  fs::remove_all(w.table_home);
  fs::remove(w.db);
  ours->push_back(Run(Orbexa({"table", "import", w.csv}), "", "", OurEnv()));
  const std::string script = Script("import.sql", ".mode csv\n.import " + w.csv +
                                                      " people\ncreate index people_key on "
                                                      "people(key);\n");
  peer->push_back(Run({"sqlite3", w.db}, script, ""));
}

void BM_Import(benchmark::State& state) {
  std::vector<double> ours, peer;
  for (auto _ : state) {
    ImportBoth(&ours, &peer);
    state.SetIterationTime(ours.back());
  }
  Report(state, "import", ours, peer);
}
BENCHMARK(BM_Import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

void EnsureImported() {
  const Workspace& w = Work();
  if (fs::exists(w.db) && fs::exists(w.table_home)) return;
  std::vector<double> ignored;
  ImportBoth(&ignored, &ignored);
}

void BM_List(benchmark::State& state) {
  EnsureImported();
  const Workspace& w = Work();
  std::vector<double> ours, peer;
  for (auto _ : state) {
    ours.push_back(Run(Orbexa({"table", "list"}), "", "", OurEnv()));
    peer.push_back(Run({"sqlite3", w.db, "select * from people order by key"}, "", ""));
    state.SetIterationTime(ours.back());
  }
  Report(state, "list", ours, peer);
}
BENCHMARK(BM_List)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

void BM_Export(benchmark::State& state) {
  EnsureImported();
  const Workspace& w = Work();
  const std::string script = Script(
      "export.sql", ".headers on\n.mode csv\n.once " + w.dir +
                        "/peer.csv\nselect * from people order by key;\n");
  std::vector<double> ours, peer;
  for (auto _ : state) {
    ours.push_back(Run(Orbexa({"table", "export", w.dir + "/ours.csv"}), "", "", OurEnv()));
    peer.push_back(Run({"sqlite3", w.db}, script, ""));
    state.SetIterationTime(ours.back());
  }
  Report(state, "export", ours, peer);
}
BENCHMARK(BM_Export)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Work().dir, ec);
  return 0;
}
