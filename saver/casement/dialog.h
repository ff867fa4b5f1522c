// SPDX-License-Identifier: MIT
// Dialogs built from a template of the module: the controls' states (which buttons are
// checked), the commands of the push buttons, auto radio groups, and the modal run.
#ifndef SAVER_CASEMENT_DIALOG_H
#define SAVER_CASEMENT_DIALOG_H

#include <memory>
#include <vector>

#include "dialog_template.h"
#include "window.h"

namespace casement {

class DialogWindow;

class TDialog : public TWindow {
 public:
  TDialog(TWindow* parent, const char* resource, TProgramModule* module);
  ~TDialog() override;

  // Makes the dialog (its native window when there is a display), runs SetupWindow(), shows
  // it and handles messages until it ends; returns the result it ended with, or -1 when the
  // template is missing.
  virtual int Execute();
  // The close-with-result operation that OK goes through: ends the dialog with `ret`.
  void CloseWindow(int ret) override;
  const TResponseEntry* Find(const TMsg& msg) override;
  // Builds the controls from the template; the native window too when there is a display.
  bool Create() override;

  // The dialog's own handlers: OK closes with IDOK through CloseWindow(); Cancel ends the
  // dialog with IDCANCEL at once.
  void CmOk() { CloseWindow(IDOK); }
  void CmCancel() { EndDialog(IDCANCEL); }
  void EndDialog(int ret);

  // Checks `check` and clears the other buttons first..last; ids without a control are skipped.
  void CheckRadioButton(int first, int last, int check);
  bool IsDlgButtonChecked(int id) const;
  bool HasControl(int id) const;
  // The user's click on a control: an auto radio button becomes the checked one of its group,
  // a push button sends its command.
  void ClickControl(int id);

  const DialogTemplate* GetTemplate() const { return template_; }
  bool HasEnded() const { return ended_; }
  int GetResult() const { return result_; }

 private:
  struct Control {
    const DialogItem* item;
    bool checked;
    int group;  // index of the first item of its group
  };
  Control* FindControl(int id);
  const Control* FindControl(int id) const;
  void SetChecked(Control& c, bool on);

  const DialogTemplate* template_;
  std::vector<Control> controls_;
  std::unique_ptr<DialogWindow> window_;
  bool ended_ = false;
  int result_ = 0;
#ifdef _WIN32
  uintptr_t hwnd_ = 0;  // the system's dialog while it runs
  friend struct DialogProcedure;
#endif
};

// Turns on the dialog controls of the platform's custom look for the dialogs that follow
// (`language` 0: the default); here the standard controls of the toolkit serve for them.
void EnableStandardDialogControls(bool on, int language);

}  // namespace casement

#endif
