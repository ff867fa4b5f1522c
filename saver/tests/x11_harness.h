// SPDX-License-Identifier: MIT
// Running the saver in a real X server for the tests: an Xvfb of its own on a free display
// number, child processes with their exit status, screenshots and xdotool.
#ifndef SAVER_TESTS_X11_HARNESS_H
#define SAVER_TESTS_X11_HARNESS_H

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace x11_test {

// Starts `argv` with `env` added to the environment; returns the pid.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   int keep_fd = -1, bool quiet = true) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    if (quiet) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      if (keep_fd != 2) dup2(null, 2);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    (void)keep_fd;
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// The exit status of `pid` once it ends within `timeout`; nothing if it is still running.
inline std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

inline void Kill(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!WaitExit(pid, std::chrono::seconds(2))) {
    kill(pid, SIGKILL);
    WaitExit(pid, std::chrono::seconds(2));
  }
}

// Runs a command to its end and returns its standard output.
inline std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// An Xvfb server on a display number it chooses itself (-displayfd).
class Xvfb {
 public:
  // `extra`: more arguments of the server (e.g. "-extension", "MIT-SHM" to turn one off).
  Xvfb(int w, int h, const std::vector<std::string>& extra = {}) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
      std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("Xvfb", argv.data());
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() { Kill(pid_); }
  bool Ok() const { return !display_.empty(); }
  pid_t Pid() const { return pid_; }
  const std::string& Display() const { return display_; }
  std::string Env() const { return "DISPLAY=" + display_; }
  // Runs a shell command against this display.
  std::string Run(const std::string& command) const { return Capture("DISPLAY=" + display_ + " " + command + " 2>/dev/null"); }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A screenshot of the root window as RGB pixels.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    return (static_cast<uint32_t>(rgb[i]) << 16) | (static_cast<uint32_t>(rgb[i + 1]) << 8) | rgb[i + 2];
  }
  int Count(int l, int t, int r, int b, uint32_t colour) const {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) n += At(x, y) == colour;
    return n;
  }
};

// Takes a screenshot with ImageMagick's import; `png` (if given) keeps a copy.
inline Shot Screenshot(const Xvfb& x, const std::string& png = "") {
  char path[] = "/tmp/quorin-shot-XXXXXX";
  const int fd = mkstemp(path);
  close(fd);
  const std::string ppm = std::string(path) + ".ppm";
  x.Run("import -window root -depth 8 " + ppm);
  if (!png.empty()) x.Run("convert " + ppm + " " + png);
  Shot s;
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> s.w >> s.h >> maxval;
  in.get();
  if (magic == "P6" && s.w > 0 && s.h > 0) {
    s.rgb.resize(static_cast<size_t>(s.w) * static_cast<size_t>(s.h) * 3);
    in.read(reinterpret_cast<char*>(s.rgb.data()), static_cast<std::streamsize>(s.rgb.size()));
  }
  std::remove(path);
  std::remove(ppm.c_str());
  return s;
}

}  // namespace x11_test

#endif
