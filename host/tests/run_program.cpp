// SPDX-License-Identifier: MIT
// The program runner of the host tests; see run_program.h.
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;

namespace hosttest {

namespace {

// With ORBEXA_RECORD_RUNS=DIR, every run of the program is written to DIR/<test>.log: its
// arguments, exit status, both outputs and the text files of the scratch folder (the wheels,
// reports and exports it wrote), with the scratch folder's name replaced by "$SANDBOX".
// Two builds recorded this way are compared with scripts/compare-runs.sh: the proof that a
// change of the program's structure left every output byte as it was.
std::string Normalised(std::string text, const std::string& dir) {
  for (size_t at = text.find(dir); at != std::string::npos; at = text.find(dir, at))
    text.replace(at, dir.size(), "$SANDBOX");
  return text;
}

void RecordRun(const std::string& dir, const std::vector<std::string>& argv,
               const std::string& input, const Result& r) {
  const char* out_dir = std::getenv("ORBEXA_RECORD_RUNS");
  if (out_dir == nullptr || *out_dir == 0) return;
  // CTest runs each test case alone, named by the filter it passes.
  std::string name = "none", cmdline = ReadFile("/proc/self/cmdline");
  for (size_t at = 0; at < cmdline.size(); at = cmdline.find('\0', at) + 1) {
    std::string arg = cmdline.c_str() + at;
    if (arg.rfind("--gtest_filter=", 0) == 0) name = arg.substr(15);
    if (cmdline.find('\0', at) == std::string::npos) break;
  }
  static std::map<std::string, int> runs;
  std::ofstream log(std::string(out_dir) + "/" + name + ".log", std::ios::binary | std::ios::app);
  log << "=== run " << ++runs[name] << "\nargs:";
  for (size_t i = 1; i < argv.size(); ++i) log << " [" << Normalised(argv[i], dir) << "]";
  log << "\nstdin: " << std::hash<std::string>{}(input) << "\nstatus: " << r.status
      << "\n--- stdout\n" << Normalised(r.out, dir) << "\n--- stderr\n" << Normalised(r.err, dir)
      << "\n";
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::string ext = f.extension().string();
    if (ext != ".svg" && ext != ".json" && ext != ".csv" && ext != ".txt") continue;
    log << "--- file " << Normalised(f.string(), dir) << "\n" << Normalised(ReadFile(f), dir) << "\n";
  }
}

}  // namespace

std::string Orbexa() { return std::string(ORBEXA_BINARY_DIR) + "/bin/orbexa"; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

Sandbox::Sandbox() {
  std::string tmpl = (fs::temp_directory_path() / "orbexa-host-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = buf.data();
  WriteFile(Path("win.ini"), "[intl]\r\niDate=1\r\n");
}

Sandbox::~Sandbox() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

Result Sandbox::Run(const std::vector<std::string>& args, const std::string& input) const {
  std::vector<std::string> argv = {Orbexa()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Exec(argv, input);
}

Result Sandbox::Exec(const std::vector<std::string>& argv, const std::string& input) const {
  std::signal(SIGPIPE, SIG_IGN);  // a program that exits before reading its input
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (chdir(dir_.c_str()) != 0) _exit(127);
    setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
    setenv("WININI", (dir_ + "/win.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);  // the settings file
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> av;
    for (const std::string& a : argv) av.push_back(const_cast<char*>(a.c_str()));
    av.push_back(nullptr);
    execvp(av[0], av.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Feed the input and drain both outputs together, so that neither pipe fills up.
  Result r;
  size_t written = 0;
  if (input.empty()) close(in[1]);
  bool in_open = !input.empty(), out_open = true, err_open = true;
  while (out_open || err_open) {
    pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {out[0], POLLIN, 0};
    if (err_open) fds[n++] = {err[0], POLLIN, 0};
    if (in_open) fds[n++] = {in[1], POLLOUT, 0};
    if (poll(fds, n, -1) < 0) break;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in[1]) {
        ssize_t k = write(in[1], input.data() + written, input.size() - written);
        if (k > 0) written += static_cast<size_t>(k);
        if (k <= 0 || written == input.size()) {
          close(in[1]);
          in_open = false;
        }
        continue;
      }
      char buf[4096];
      ssize_t k = read(fds[i].fd, buf, sizeof buf);
      std::string& dst = fds[i].fd == out[0] ? r.out : r.err;
      if (k > 0) {
        dst.append(buf, static_cast<size_t>(k));
      } else {
        close(fds[i].fd);
        (fds[i].fd == out[0] ? out_open : err_open) = false;
      }
    }
  }
  if (in_open) close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!argv.empty() && argv[0] == Orbexa()) RecordRun(dir_, argv, input, r);
  return r;
}

}  // namespace hosttest
