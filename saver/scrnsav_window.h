// SPDX-License-Identifier: MIT
// The reusable full-screen saver window: borderless, covering the screen, cursor hidden, and
// closed by any input or by the loss of activation.
#ifndef SAVER_SCRNSAV_WINDOW_H
#define SAVER_SCRNSAV_WINDOW_H

#include "casement/window.h"

namespace scrnsav {

class TScrnSavWindow : public casement::TFrameWindow {
 public:
  TScrnSavWindow(casement::TWindow* parent, const char* title, casement::TProgramModule* module);
  ~TScrnSavWindow() override;

  casement::TPoint StartCursorPos;  // screen coordinates at set-up

  void SetupWindow() override;
  const casement::TResponseEntry* Find(const casement::TMsg& msg) override;
  // One animation step; nothing here.
  virtual void Animate() {}
  const char* GetClassName() override { return "OWLScreenSaverClass"; }
  void GetWindowClass(casement::TWindowClass& wc) override;

  // Closing: WM_CLOSE posted to the window itself.
  void CloseSaver();
};

}  // namespace scrnsav

#endif
