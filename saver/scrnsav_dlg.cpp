// SPDX-License-Identifier: MIT
#include "scrnsav_dlg.h"

#include <iterator>

#include "settings.h"

namespace scrnsav {
namespace {

casement::TResult CmCancel(casement::TWindow& w, const casement::TMsg&) {
  static_cast<casement::TDialog&>(w).CmCancel();
  return 0;
}

const casement::TResponseEntry kResponseTable[] = {{casement::WM_COMMAND, casement::IDCANCEL, CmCancel}};

}  // namespace

void TScrnSavDlg::SetupWindow() {
  casement::TDialog::SetupWindow();
  const int n = ReadSetting(kObjectsKey, "0");
  CheckRadioButton(111, 113, 111 + n);
  const int s = ReadSetting(kSpeedKey, "2");
  CheckRadioButton(121, 123, 121 + s);
}

void TScrnSavDlg::CloseWindow(int ret) {
  const int o = IsDlgButtonChecked(111) ? 0 : IsDlgButtonChecked(112) ? 1 : 2;
  WriteSetting(kObjectsKey, o);
  const int p = IsDlgButtonChecked(121) ? 0 : IsDlgButtonChecked(122) ? 1 : 2;
  WriteSetting(kSpeedKey, p);
  casement::TDialog::CloseWindow(ret);
}

const casement::TResponseEntry* TScrnSavDlg::Find(const casement::TMsg& msg) {
  if (const casement::TResponseEntry* e = casement::FindEntry(kResponseTable, std::size(kResponseTable), msg)) return e;
  return casement::TDialog::Find(msg);
}

}  // namespace scrnsav
