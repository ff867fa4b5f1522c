// SPDX-License-Identifier: MIT
#include "scrnsav_app.h"

#include <cmath>
#include <memory>

#include "casement/clock.h"
#include "casement/display.h"
#include "scrnsav_dlg.h"
#include "scrnsav_window.h"

namespace scrnsav {

TScrnSavApp::TScrnSavApp(const char* name, casement::TProgramModule& module, std::string cmd_line)
    : casement::TApplication(name, module, std::move(cmd_line)) {}

int16_t TScrnSavApp::Run() {
  const std::string& tail = GetCmdLine();
  if (tail == "/c" || tail == "-c") {
    Configuring = 1;
    MakeConfigDialog();
    if (ConfigDialog == nullptr) return Status;  // no dialog to run
    // The system's desktop settings dialog, from which the user asked to configure the saver,
    // becomes the dialog's parent.
    std::unique_ptr<casement::TWindow> alias;
    if (const uintptr_t desktop = DialogOwner != 0 ? DialogOwner : casement::FindTopLevelWindow("Desktop")) {
      alias = casement::TWindow::Alias(desktop);
      ConfigDialog->SetParent(alias.get());
    }
    ConfigDialog->Execute();
    delete ConfigDialog;
    ConfigDialog = nullptr;
    alias.reset();  // the native "Desktop" window stays
    return Status;
  }
  Configuring = 0;
  const int16_t status = casement::TApplication::Run();
  SaverWindow = nullptr;  // the framework deleted it with the main window
  return status;
}

void TScrnSavApp::InitMainWindow() {
  Configuring = 0;
  MakeSaverWindow();
  if (SaverWindow != nullptr) SetMainWindow(SaverWindow);
  LastStepTime = casement::GetCurrentTime();
}

void TScrnSavApp::MakeSaverWindow() { SaverWindow = new TScrnSavWindow(nullptr, nullptr, nullptr); }

int TScrnSavApp::StepsPerSecond(int16_t speed) {
  switch (speed) {
    case 2: return 60;
    case 1: return 30;
    default: return 15;
  }
}

uint64_t TScrnSavApp::StepsDue(int16_t speed, uint64_t elapsed, double refresh) {
  const double frames = std::floor(static_cast<double>(elapsed) * refresh / 1000.0 + 0.5);
  // The slack keeps an exact ratio (15 / 60) from falling a step short through rounding.
  return static_cast<uint64_t>(std::floor(frames * StepsPerSecond(speed) / refresh + 1e-9)) + 1;
}

bool TScrnSavApp::IdleAction(long) {
  if (Configuring != 0) return false;
  const uint32_t now = casement::GetCurrentTime();
  if (!started_) {
    started_ = true;
    last_seen_ = now;
  }
  run_ms_ += static_cast<uint32_t>(now - last_seen_);  // unsigned: a wrap of the clock in stride
  last_seen_ = now;
  const double refresh = casement::RefreshRate();
  const uint64_t due = StepsDue(SpeedSetting, run_ms_, refresh);
  if (due > steps_taken_ && SaverWindow != nullptr) {
    SaverWindow->Animate();
    LastStepTime = casement::GetCurrentTime();
    steps_taken_ = due;
  }
  // The first frame at which the next step falls due, and the time from which it counts.
  const double rate = StepsPerSecond(SpeedSetting);
  const double next_frame = std::ceil(static_cast<double>(steps_taken_) * refresh / rate - 1e-9);
  const double next_ms = (next_frame - 0.5) * 1000.0 / refresh;
  const double left = next_ms - static_cast<double>(run_ms_);
  idle_wait_ = left > 0 ? static_cast<uint32_t>(std::ceil(left)) : 0;
  return true;
}

uint32_t TScrnSavApp::IdleWait() { return Configuring != 0 ? 0 : idle_wait_; }

}  // namespace scrnsav
