// SPDX-License-Identifier: MIT
// The dialog on Windows: a system dialog from the program's DIALOG resource of the template's
// name, laid out by the dialog manager in dialog units of its font and run modally with
// DialogBoxParam. The resource has the standard controls in place of the BWCC ones (push
// buttons with the standard faces OK and Cancel, group boxes, auto radio buttons).
#include "windows_clean.h"

#include "../dialog.h"
#include "../dialog_window.h"

namespace casement {

struct DialogProcedure {
  static INT_PTR CALLBACK Run(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_INITDIALOG) {
      auto* dlg = reinterpret_cast<TDialog*>(lp);
      SetWindowLongPtrA(hwnd, DWLP_USER, lp);
      dlg->hwnd_ = reinterpret_cast<uintptr_t>(hwnd);
      dlg->SetupWindow();
      return TRUE;
    }
    auto* dlg = reinterpret_cast<TDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (dlg == nullptr) return FALSE;
    if (m == 0x0111 /* WM_COMMAND */ && HIWORD(wp) == BN_CLICKED) {
      const uint16_t id = LOWORD(wp);
      if (id == IDOK || id == IDCANCEL) {
        dlg->HandleMessage(TMsg{WM_COMMAND, id, 0});
        return TRUE;
      }
    }
    if (m == 0x0010 /* WM_CLOSE */) {
      // The system menu's close ends the dialog as Cancel does: nothing is written.
      dlg->EndDialog(IDCANCEL);
      return TRUE;
    }
    return FALSE;
  }
};

bool TDialog::Create() {
  if (template_ == nullptr) return false;
  return TWindow::CreateOffscreen(1, 1);  // the handle that messages go to
}

int TDialog::Execute() {
  if (!Create()) return -1;
  HWND parent = GetParent() != nullptr ? reinterpret_cast<HWND>(GetParent()->GetNativeHandle()) : nullptr;
  const INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), template_->name, parent, DialogProcedure::Run,
                                    reinterpret_cast<LPARAM>(this));
  if (r == -1) return -1;  // no such resource
  hwnd_ = 0;
  if (!ended_) result_ = static_cast<int>(r);
  return result_;
}

void TDialog::EndDialog(int ret) {
  ended_ = true;
  result_ = ret;
  if (hwnd_ != 0) ::EndDialog(reinterpret_cast<HWND>(hwnd_), ret);
}

void TDialog::CheckRadioButton(int first, int last, int check) {
  if (hwnd_ != 0) ::CheckRadioButton(reinterpret_cast<HWND>(hwnd_), first, last, check);
}

bool TDialog::IsDlgButtonChecked(int id) const {
  return hwnd_ != 0 && ::IsDlgButtonChecked(reinterpret_cast<HWND>(hwnd_), id) == BST_CHECKED;
}

bool TDialog::HasControl(int id) const {
  return hwnd_ != 0 && GetDlgItem(reinterpret_cast<HWND>(hwnd_), id) != nullptr;
}

void TDialog::ClickControl(int id) {
  if (hwnd_ != 0) SendDlgItemMessageA(reinterpret_cast<HWND>(hwnd_), id, BM_CLICK, 0, 0);
}

// The system's dialogs have no custom controls to turn on; the standard ones serve.
void EnableStandardDialogControls(bool, int) {}

}  // namespace casement
