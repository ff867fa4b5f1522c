// SPDX-License-Identifier: MIT
#include "dialog.h"

#include <string>

#include "application.h"
#include "display.h"
#include "dialog_window.h"

// The dialog on X11: the controls kept from the template, shown by an FLTK window.
namespace casement {
namespace {

bool IsAutoRadio(const DialogItem& item) { return (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && std::string(item.class_name).find("Radio") != std::string::npos; }
bool IsPushButton(const DialogItem& item) { return std::string(item.class_name).find("Btn") != std::string::npos || std::string(item.class_name) == "Button"; }

bool g_custom_controls = false;

}  // namespace

void EnableStandardDialogControls(bool on, int) { g_custom_controls = on; }

bool TDialog::Create() {
  if (template_ == nullptr) return false;
  if (!controls_.empty()) return true;
  int group = 0;
  for (size_t i = 0; i < template_->item_count; ++i) {
    const DialogItem& item = template_->items[i];
    if ((item.style & WS_GROUP) != 0) group = static_cast<int>(i);
    controls_.push_back({&item, false, group});
  }
  if (HaveDisplay()) {
    const uintptr_t parent = GetParent() != nullptr ? GetParent()->GetNativeHandle() : 0;
    window_ = CreateDialogWindow(*this, *template_, parent);
  }
  if (!TWindow::CreateOffscreen(1, 1)) return false;  // the handle that messages go to
  return true;
}

int TDialog::Execute() {
  if (!Create()) return -1;
  if (window_) window_->Show();
  while (!ended_ && window_) {
    TApplication* app = GetApplication();
    if (app == nullptr) break;
    app->HandleWaitingMessages();
    if (ended_) break;
    app->WaitForMessage(-1);
  }
  DispatchPostedMessages();
  window_.reset();
  return result_;
}

void TDialog::EndDialog(int ret) {
  ended_ = true;
  result_ = ret;
}

TDialog::Control* TDialog::FindControl(int id) {
  for (Control& c : controls_)
    if (c.item->id == id) return &c;
  return nullptr;
}

const TDialog::Control* TDialog::FindControl(int id) const {
  for (const Control& c : controls_)
    if (c.item->id == id) return &c;
  return nullptr;
}

bool TDialog::HasControl(int id) const { return FindControl(id) != nullptr; }

void TDialog::SetChecked(Control& c, bool on) {
  c.checked = on;
  if (window_) window_->SetChecked(c.item->id, on);
}

void TDialog::CheckRadioButton(int first, int last, int check) {
  for (int id = first; id <= last; ++id)
    if (Control* c = FindControl(id)) SetChecked(*c, id == check);
  if (check < first || check > last)
    if (Control* c = FindControl(check)) SetChecked(*c, true);
}

bool TDialog::IsDlgButtonChecked(int id) const {
  const Control* c = FindControl(id);
  return c != nullptr && c->checked;
}

void TDialog::ClickControl(int id) {
  Control* c = FindControl(id);
  if (c == nullptr) return;
  if (IsAutoRadio(*c->item)) {
    for (Control& other : controls_)
      if (other.group == c->group && IsAutoRadio(*other.item)) SetChecked(other, &other == c);
  } else if (IsPushButton(*c->item)) {
    HandleMessage(TMsg{WM_COMMAND, static_cast<uint16_t>(id), 0});
  }
}

}  // namespace casement
