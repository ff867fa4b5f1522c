// SPDX-License-Identifier: MIT
#include "application.h"

#include <deque>

#include "native_events.h"
#include "signals.h"
#include "test_hooks.h"

namespace casement {
namespace {

TApplication* g_application = nullptr;

struct Posted {
  THandle target;
  TMsg msg;
};
std::deque<Posted>& Queue() {
  static std::deque<Posted> q;
  return q;
}

}  // namespace

TApplication* GetApplicationObject() { return g_application; }

void PostToQueue(THandle target, const TMsg& msg) { Queue().push_back({target, msg}); }

int DispatchPostedMessages() {
  int n = 0;
  // Only what was posted before this call: a handler that posts again is served next time.
  for (size_t count = Queue().size(); count > 0 && !Queue().empty(); --count) {
    const Posted p = Queue().front();
    Queue().pop_front();
    ++n;
    if (TWindow* w = WindowFromHandle(p.target)) w->HandleMessage(p.msg);  // gone: dropped
  }
  return n;
}

int testing::PendingMessages(THandle target, uint16_t message) {
  int n = 0;
  for (const Posted& p : Queue())
    if (p.target == target && (message == 0 || p.msg.message == message)) ++n;
  return n;
}

void testing::ClearPostedMessages() { Queue().clear(); }

TApplication::TApplication(const char* name, TProgramModule& module, std::string cmd_line)
    : name_(name), module_(module), cmd_line_(std::move(cmd_line)) {
  g_application = this;
}

TApplication::~TApplication() {
  delete main_window_;
  main_window_ = nullptr;
  if (g_application == this) g_application = nullptr;
}

bool TApplication::IdleAction(long) { return false; }

void TApplication::PostQuitMessage(int16_t status) {
  Status = status;
  quit_ = true;
}

int16_t TApplication::Run() {
  InitMainWindow();
  if (main_window_ == nullptr || !main_window_->Create()) {
    Status = -1;
    return Status;
  }
  main_window_->Show();
  MessageLoop();
  delete main_window_;
  main_window_ = nullptr;
  return Status;
}

bool TApplication::HandleWaitingMessages() {
  HandleNativeEvents();
  if (TakeCloseSignal()) {
    if (main_window_ != nullptr) main_window_->PostMessage(WM_CLOSE, 0, 0);
    else EndBySignal();  // nothing to close: the dialog's run ends as it always did
  }
  return DispatchPostedMessages() > 0;
}

void TApplication::WaitForMessage(int ms) { WaitNativeEvent(ms); }

void TApplication::MessageLoop() {
  long idle_count = 0;
  while (!quit_) {
    if (HandleWaitingMessages()) {
      idle_count = 0;
      continue;
    }
    if (quit_) break;
    if (IdleAction(idle_count++)) {
      const uint32_t wait = IdleWait();
      if (wait > 0) WaitForMessage(static_cast<int>(wait));
    } else {
      WaitForMessage(-1);
      idle_count = 0;
    }
  }
}

}  // namespace casement
