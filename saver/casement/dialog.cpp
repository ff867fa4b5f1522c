#include "dialog.h"

#include <iterator>
#include <string>

#include "application.h"
#include "display.h"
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

bool IsAutoRadio(const DialogItem& item) { return (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && std::string(item.class_name).find("Radio") != std::string::npos; }
bool IsPushButton(const DialogItem& item) { return std::string(item.class_name).find("Btn") != std::string::npos || std::string(item.class_name) == "Button"; }

bool g_custom_controls = false;

}  // namespace

void EnableStandardDialogControls(bool on, int) { g_custom_controls = on; }

TDialog::TDialog(TWindow* parent, const char* resource, TProgramModule* module)
    : TWindow(parent, nullptr, module),
      template_(module != nullptr ? module->FindDialog(resource) : nullptr) {}

TDialog::~TDialog() = default;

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

void TDialog::CloseWindow(int ret) { EndDialog(ret); }

void TDialog::EndDialog(int ret) {
  ended_ = true;
  result_ = ret;
}

const TResponseEntry* TDialog::Find(const TMsg& msg) {
  if (const TResponseEntry* e = FindEntry(kDialogTable, std::size(kDialogTable), msg)) return e;
  return TWindow::Find(msg);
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
