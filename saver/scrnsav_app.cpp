#include "scrnsav_app.h"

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

bool TScrnSavApp::StepDue(int16_t speed, uint32_t elapsed) {
  if (speed == 2) return true;
  if (speed == 1 && elapsed > 10) return true;
  return elapsed > 50;
}

bool TScrnSavApp::IdleAction(long) {
  if (Configuring != 0) return false;
  const uint32_t elapsed = casement::GetCurrentTime() - LastStepTime;  // unsigned: wraps in stride
  idle_elapsed_ = elapsed;
  if (StepDue(SpeedSetting, elapsed) && SaverWindow != nullptr) {
    SaverWindow->Animate();
    LastStepTime = casement::GetCurrentTime();
    idle_elapsed_ = 0;
  }
  return true;
}

uint32_t TScrnSavApp::IdleWait() {
  if (Configuring != 0 || SpeedSetting == 2) return 0;
  const uint32_t limit = SpeedSetting == 1 ? 10 : 50;
  return idle_elapsed_ > limit ? 0 : limit + 1 - idle_elapsed_;
}

}  // namespace scrnsav
