// The reusable full-screen saver window: borderless, covering the screen, cursor hidden, and
// closed by any input or by the loss of activation.
#ifndef SAVER_SCRNSAV_WINDOW_H
#define SAVER_SCRNSAV_WINDOW_H

#include "owl/window.h"

namespace scrnsav {

class TScrnSavWindow : public owl::TFrameWindow {
 public:
  TScrnSavWindow(owl::TWindow* parent, const char* title, owl::TModule* module);
  ~TScrnSavWindow() override;

  owl::TPoint StartCursorPos;  // screen coordinates at set-up

  void SetupWindow() override;
  const owl::TResponseEntry* Find(const owl::TMsg& msg) override;
  // One animation step; nothing here.
  virtual void Animate() {}
  const char* GetClassName() override { return "OWLScreenSaverClass"; }
  void GetWindowClass(owl::TWindowClass& wc) override;

  // Closing: WM_CLOSE posted to the window itself.
  void CloseSaver();
};

}  // namespace scrnsav

#endif
