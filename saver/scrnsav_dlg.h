// The configuration dialog: the symbol set and the speed, read from and written to the
// profile file.
#ifndef SAVER_SCRNSAV_DLG_H
#define SAVER_SCRNSAV_DLG_H

#include "owl/dialog.h"

namespace scrnsav {

class TScrnSavDlg : public owl::TDialog {
 public:
  TScrnSavDlg(owl::TWindow* parent, const char* resource, owl::TModule* module)
      : owl::TDialog(parent, resource, module) {}

  // OK: writes "Objects" and then "Speed" from the checked buttons, then ends the dialog.
  void CloseWindow(int ret) override;
  // Checks the buttons of the stored settings.
  void SetupWindow() override;
  const owl::TResponseEntry* Find(const owl::TMsg& msg) override;
};

}  // namespace scrnsav

#endif
