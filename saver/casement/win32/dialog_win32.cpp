// The dialog on Windows: a system dialog made from the module's template, laid out by the
// dialog manager in dialog units of its font, run modally with DialogBoxIndirectParam. The
// template's BWCC classes become the standard controls of the same ids, texts, styles and
// places: push buttons (with the standard faces OK and Cancel), group boxes, auto radio
// buttons.
#include "windows_clean.h"

#include <string>
#include <vector>

#include "../dialog.h"
#include "../dialog_window.h"

namespace casement {
namespace {

void Align(std::vector<WORD>& t) {
  if (t.size() % 2 != 0) t.push_back(0);  // items start on a DWORD
}
void PutText(std::vector<WORD>& t, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) t.push_back(static_cast<WORD>(static_cast<unsigned char>(*p)));
  t.push_back(0);
}
void PutDword(std::vector<WORD>& t, DWORD v) {
  t.push_back(static_cast<WORD>(v & 0xFFFF));
  t.push_back(static_cast<WORD>(v >> 16));
}

bool Has(const char* cls, const char* part) { return std::string(cls).find(part) != std::string::npos; }

// The template in the binary form of a DIALOG resource (DLGTEMPLATE and DLGITEMTEMPLATEs).
std::vector<WORD> Build(const DialogTemplate& d) {
  std::vector<WORD> t;
  PutDword(t, d.style);
  PutDword(t, 0);  // extended style
  t.push_back(static_cast<WORD>(d.item_count));
  for (int16_t v : {d.x, d.y, d.cx, d.cy}) t.push_back(static_cast<WORD>(v));
  t.push_back(0);  // no menu
  t.push_back(0);  // the standard dialog class
  PutText(t, d.caption);
  t.push_back(static_cast<WORD>(d.point_size));
  PutText(t, d.face);
  for (size_t i = 0; i < d.item_count; ++i) {
    const DialogItem& item = d.items[i];
    Align(t);
    DWORD style = item.style;
    const char* text = item.text;
    if (Has(item.class_name, "Shade")) style = (style & 0xFFFF0000u & ~static_cast<DWORD>(WS_TABSTOP)) | BS_GROUPBOX;
    else if (Has(item.class_name, "Btn")) text = item.id == IDOK ? "OK" : item.id == IDCANCEL ? "Cancel" : item.text;
    PutDword(t, style);
    PutDword(t, 0);
    for (int16_t v : {item.x, item.y, item.cx, item.cy}) t.push_back(static_cast<WORD>(v));
    t.push_back(static_cast<WORD>(item.id));
    t.push_back(0xFFFF);
    t.push_back(0x0080);  // the button class
    PutText(t, text);
    t.push_back(0);  // no creation data
  }
  return t;
}

}  // namespace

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
  const std::vector<WORD> t = Build(*template_);
  HWND parent = GetParent() != nullptr ? reinterpret_cast<HWND>(GetParent()->GetNativeHandle()) : nullptr;
  const INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(t.data()),
                                            parent, DialogProcedure::Run, reinterpret_cast<LPARAM>(this));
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
