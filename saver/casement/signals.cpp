// SPDX-License-Identifier: MIT
#include "signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include <FL/Fl.H>

#include "display.h"

namespace casement {
namespace {

volatile sig_atomic_t g_signalled = 0;
volatile sig_atomic_t g_last_signal = SIGTERM;
int g_wake[2] = {-1, -1};  // written by the handler, so that a wait for events returns

void OnSignal(int sig) {
  const int saved = errno;
  g_signalled = 1;
  g_last_signal = sig;
  if (g_wake[1] >= 0) {
    const char c = 1;
    (void)!write(g_wake[1], &c, 1);
  }
  errno = saved;
}

void Drain(int fd, void*) {
  char buf[64];
  while (read(fd, buf, sizeof buf) > 0) {
  }
}

}  // namespace

void CloseOnSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  if (pipe(g_wake) == 0) {
    for (int fd : g_wake) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    if (HaveDisplay()) Fl::add_fd(g_wake[0], FL_READ, Drain);
  }
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

void EndBySignal() {
  const int sig = g_last_signal;
  signal(sig, SIG_DFL);
  raise(sig);
}

bool TakeCloseSignal() {
  if (g_signalled == 0) return false;
  g_signalled = 0;
  return true;
}

}  // namespace casement
