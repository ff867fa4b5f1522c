// SPDX-License-Identifier: MIT
// The configuration dialog: the symbol set and the speed, read from and written to the
// profile file.
#ifndef SAVER_SCRNSAV_DLG_H
#define SAVER_SCRNSAV_DLG_H

#include "casement/dialog.h"

namespace scrnsav {

class TScrnSavDlg : public casement::TDialog {
 public:
  TScrnSavDlg(casement::TWindow* parent, const char* resource, casement::TProgramModule* module)
      : casement::TDialog(parent, resource, module) {}

  // OK: writes "Objects" and then "Speed" from the checked buttons, then ends the dialog.
  void CloseWindow(int ret) override;
  // Checks the buttons of the stored settings.
  void SetupWindow() override;
  const casement::TResponseEntry* Find(const casement::TMsg& msg) override;
};

}  // namespace scrnsav

#endif
