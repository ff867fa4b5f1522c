// SPDX-License-Identifier: MIT
// The native window of a dialog: an FLTK window with standard controls in place of the
// template's (push buttons, framed groups with captions, auto radio buttons), laid out in
// dialog units of the template's font.
#ifndef SAVER_CASEMENT_DIALOG_WINDOW_H
#define SAVER_CASEMENT_DIALOG_WINDOW_H

#include <cstdint>
#include <memory>

#include "dialog_template.h"
#include "dialog_units.h"

namespace casement {

class TDialog;

class DialogWindow {
 public:
  virtual ~DialogWindow() = default;
  virtual void Show() = 0;
  virtual void SetChecked(int id, bool on) = 0;
  virtual uintptr_t Handle() const = 0;
};

// The window of `dlg`'s template, owned by the native window `parent` (0: none).
std::unique_ptr<DialogWindow> CreateDialogWindow(TDialog& dlg, const DialogTemplate& t,
                                                 uintptr_t parent);

// The base units of the template's font on this display.
BaseUnits DialogBaseUnits(const DialogTemplate& t);

}  // namespace casement

#endif
