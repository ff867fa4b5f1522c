#include "scrnsav_dlg.h"

#include <iterator>

#include "settings.h"

namespace scrnsav {
namespace {

owl::TResult CmCancel(owl::TWindow& w, const owl::TMsg&) {
  static_cast<owl::TDialog&>(w).CmCancel();
  return 0;
}

const owl::TResponseEntry kResponseTable[] = {{owl::WM_COMMAND, owl::IDCANCEL, CmCancel}};

}  // namespace

void TScrnSavDlg::SetupWindow() {
  owl::TDialog::SetupWindow();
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
  owl::TDialog::CloseWindow(ret);
}

const owl::TResponseEntry* TScrnSavDlg::Find(const owl::TMsg& msg) {
  if (const owl::TResponseEntry* e = owl::FindEntry(kResponseTable, std::size(kResponseTable), msg)) return e;
  return owl::TDialog::Find(msg);
}

}  // namespace scrnsav
