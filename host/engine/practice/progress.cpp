// SPDX-License-Identifier: MIT
// Progress lines on a terminal; see progress.h.
#include "engine/practice/progress.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include <fmt/format.h>

#include "host_hooks.h"

namespace host {
namespace {
std::atomic<bool> shown_on_terminal{true};
}  // namespace

void Progress::ShowOnTerminal(bool show) { shown_on_terminal.store(show); }

Progress::Progress(std::string what, int64_t total)
    : what_(std::move(what)), total_(total),
      active_(shown_on_terminal.load() && isatty(STDERR_FILENO) == 1) {
  if (active_) {
    TakePump();
    Draw(true);
  }
}

void Progress::TakePump() {
  if (!active_) return owlhost::SetMessagePump({});
  owlhost::SetMessagePump([this] {
    Step();
    return 0;
  });
}

Progress::~Progress() { Done(); }

void Progress::Step(int64_t n) {
  done_ += n;
  if (active_) Draw(false);
}

void Progress::Stage(std::string what, int64_t total) {
  what_ = std::move(what);
  total_ = total;
  done_ = 0;
  if (active_) Draw(true);
}

void Progress::Draw(bool force) {
  auto now = std::chrono::steady_clock::now();
  if (!force && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  std::string line;
  if (total_ > 0 && done_ <= total_)
    line = fmt::format("{}: {}/{} ({}%)", what_, done_, total_, done_ * 100 / total_);
  else
    line = fmt::format("{}: {} steps", what_, done_);
  std::fprintf(stderr, "\r%s\033[K", line.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void Progress::Done() {
  if (!active_) return;
  owlhost::SetMessagePump({});
  if (shown_) {
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }
  active_ = false;
}

}  // namespace host
