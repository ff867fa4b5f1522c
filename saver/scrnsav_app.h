// The reusable screen-saver application: the choice of mode from the command line, the
// configuration run, the saver window as main window and the pacing of the animation steps.
#ifndef SAVER_SCRNSAV_APP_H
#define SAVER_SCRNSAV_APP_H

#include <cstdint>
#include <string>

#include "casement/application.h"

namespace scrnsav {

class TScrnSavDlg;
class TScrnSavWindow;

class TScrnSavApp : public casement::TApplication {
 public:
  TScrnSavApp(const char* name, casement::TProgramModule& module, std::string cmd_line);

  int16_t Configuring = 0;
  TScrnSavDlg* ConfigDialog = nullptr;
  TScrnSavWindow* SaverWindow = nullptr;
  int16_t SpeedSetting = 0;  // 0 Slow, 1 Medium, 2 Fast; stored by the saver window
  uint32_t LastStepTime = 0;
  // The window that the configuration dialog belongs to when the command line named one
  // ("/c:HWND" on Windows); 0: the system's "Desktop" dialog if there is one.
  uintptr_t DialogOwner = 0;

  // "/c" or "-c" (the whole tail, case-sensitive): the configuration dialog; anything else:
  // the saver.
  int16_t Run() override;
  void InitMainWindow() override;
  // One animation step when its time has come; always true in saver mode.
  bool IdleAction(long idle_count) override;
  // The time left until a step is due, as the last idle pass saw it (the clock is read no
  // more than twice per pass), so that the loop sleeps instead of spinning.
  uint32_t IdleWait() override;

  virtual void MakeSaverWindow();
  virtual void MakeConfigDialog() {}

  // Whether a step is due after `elapsed` milliseconds at `speed`.
  static bool StepDue(int16_t speed, uint32_t elapsed);

 private:
  uint32_t idle_elapsed_ = 0;  // since the last step, as the last idle pass saw it
};

}  // namespace scrnsav

#endif
