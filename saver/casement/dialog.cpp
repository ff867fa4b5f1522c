// SPDX-License-Identifier: MIT
// The dialog's own response table and the close-with-result operation, on every platform.
#include "dialog.h"

#include <iterator>

#include "dialog_window.h"

namespace casement {
namespace {

TResult OnCommand(TWindow& w, const TMsg& m) {
  auto& dlg = static_cast<TDialog&>(w);
  if (m.wParam == IDOK) dlg.CmOk();
  else if (m.wParam == IDCANCEL) dlg.CmCancel();
  return 0;
}

const TResponseEntry kDialogTable[] = {
    {WM_COMMAND, IDOK, OnCommand},
    {WM_COMMAND, IDCANCEL, OnCommand},
};

}  // namespace

TDialog::TDialog(TWindow* parent, const char* resource, TProgramModule* module)
    : TWindow(parent, nullptr, module),
      template_(module != nullptr ? module->FindDialog(resource) : nullptr) {}

TDialog::~TDialog() = default;

void TDialog::CloseWindow(int ret) { EndDialog(ret); }

const TResponseEntry* TDialog::Find(const TMsg& msg) {
  if (const TResponseEntry* e = FindEntry(kDialogTable, std::size(kDialogTable), msg)) return e;
  return TWindow::Find(msg);
}

}  // namespace casement
