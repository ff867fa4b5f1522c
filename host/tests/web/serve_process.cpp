// SPDX-License-Identifier: MIT
// A server process for the tests; see serve_process.h.
#include "serve_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <thread>

namespace hosttest {
namespace {

void Drain(int fd, std::string* into, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, timeout_ms) > 0) {
    char buf[4096];
    ssize_t k = read(fd, buf, sizeof buf);
    if (k <= 0) return;
    into->append(buf, static_cast<size_t>(k));
    timeout_ms = 0;
  }
}

}  // namespace

ServeProcess::ServeProcess(const std::string& orbexa, const std::string& dir,
                           const std::vector<std::string>& extra) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    setenv("WININI", (dir + "/win.ini").c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<std::string> args = {orbexa, "serve", "--port", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> av;
    for (std::string& a : args) av.push_back(a.data());
    av.push_back(nullptr);
    execv(av[0], av.data());
    _exit(127);
  }
  close(out[1]);
  out_ = out[0];
  const std::regex address(R"((http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)))");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::smatch m;
  while (!std::regex_search(printed_, m, address)) {
    if (std::chrono::steady_clock::now() > until) {
      Stop(2);
      throw std::runtime_error("orbexa serve printed no address: " + printed_);
    }
    size_t before = printed_.size();
    Drain(out_, &printed_, 200);
    int status = 0;
    if (printed_.size() == before && waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("orbexa serve ended: " + printed_);
    }
  }
  address_ = m[1];
  port_ = std::atoi(m[2].str().c_str());
  token_ = m[3];
}

int ServeProcess::Stop(int seconds) {
  if (pid_ < 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool exited = false;
  while (std::chrono::steady_clock::now() < until) {
    Drain(out_, &printed_, 0);
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!exited) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  Drain(out_, &printed_, 0);
  close(out_);
  out_ = -1;
  pid_ = -1;
  return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServeProcess::~ServeProcess() { Stop(5); }

int Connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace hosttest
