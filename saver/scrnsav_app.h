// SPDX-License-Identifier: MIT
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
  uint32_t LastStepTime = 0;  // the clock (GetCurrentTime) right after the last step
  // The window that the configuration dialog belongs to when the command line named one
  // ("/c:HWND" on Windows); 0: the system's "Desktop" dialog if there is one.
  uintptr_t DialogOwner = 0;

  // "/c" or "-c" (the whole tail, case-sensitive): the configuration dialog; anything else:
  // the saver.
  int16_t Run() override;
  void InitMainWindow() override;
  // One animation step when its time has come (StepsDue, at the display's refresh rate);
  // always true in saver mode. The clock is read at most twice per pass. At most one step is
  // taken per pass, and a pass that finds more than one due (a display slower than the speed,
  // or a stall) drops the rest rather than racing through them.
  bool IdleAction(long idle_count) override;
  // The milliseconds left, as the last idle pass saw them, until the next step is due, so
  // that the loop sleeps instead of spinning (0 while a step is due or before the first pass).
  uint32_t IdleWait() override;

  virtual void MakeSaverWindow();
  virtual void MakeConfigDialog() {}

  // The speed's pace in animation steps per second: 15 for Slow (0, and any value but 1
  // and 2), 30 for Medium (1), 60 for Fast (2). The motion of a step is the animation's own
  // (2 degrees of the ring, a pixel of a planet), so the motion per second differs by
  // speed while the frames keep to the display's refresh.
  static int StepsPerSecond(int16_t speed);
  // Given: `speed`, `elapsed` milliseconds of the saver's clock since its first idle pass,
  // `refresh` the display's rate in Hz (> 0). Returned: how many steps are due by then in
  // all: one at once, then one whenever StepsPerSecond(speed) / refresh steps have built up
  // over the frames shown, a frame being counted from the middle of one refresh period to
  // the next (so that a pass just after a refresh never falls on a frame's edge). On a 60 Hz
  // display: a step every frame at Fast, every second frame at Medium, every fourth at Slow.
  static uint64_t StepsDue(int16_t speed, uint64_t elapsed, double refresh);

 private:
  bool started_ = false;     // the first idle pass has been
  uint32_t last_seen_ = 0;   // the clock at the last idle pass
  uint64_t run_ms_ = 0;      // milliseconds since the first idle pass
  uint64_t steps_taken_ = 0;  // steps due as the last step saw them
  uint32_t idle_wait_ = 0;   // until the next step, as the last idle pass saw it
};

}  // namespace scrnsav

#endif
