// SPDX-License-Identifier: MIT
#include "dialog_window.h"

#include <map>
#include <string>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "dialog.h"

namespace casement {
namespace {

constexpr Fl_Font kDialogFont = FL_FREE_FONT;

// The template's point size at 96 dots per inch, as the character height in pixels.
int PixelSize(const DialogTemplate& t) { return (t.point_size * 96 + 36) / 72; }

void UseFont(const DialogTemplate& t) {
  static std::string face;  // FLTK keeps the pointer
  face = t.face;
  Fl::set_font(kDialogFont, face.c_str());
  fl_font(kDialogFont, PixelSize(t));
}

bool Has(const char* cls, const char* part) { return std::string(cls).find(part) != std::string::npos; }

class FlDialogWindow : public DialogWindow {
 public:
  FlDialogWindow(TDialog& dlg, const DialogTemplate& t, uintptr_t parent)
      : dlg_(dlg), parent_(parent), caption_(t.caption) {
    const BaseUnits base = DialogBaseUnits(t);
    TRect frame = DialogToPixels(t.x, t.y, t.cx, t.cy, base);
    int px = 0, py = 0;
    if (parent != 0) {
      Window child;
      XTranslateCoordinates(fl_display, static_cast<Window>(parent), RootWindow(fl_display, fl_screen), 0, 0, &px, &py, &child);
    }
    win_ = std::make_unique<Fl_Window>(px + frame.left, py + frame.top, frame.Width(), frame.Height(), caption_.c_str());
    win_->callback(OnClose, this);
    win_->xclass(t.class_name);
    Fl_Group* group = nullptr;
    for (size_t i = 0; i < t.item_count; ++i) {
      const DialogItem& item = t.items[i];
      const TRect r = DialogToPixels(item.x, item.y, item.cx, item.cy, base);
      const bool radio = Has(item.class_name, "Radio");
      if (radio && ((item.style & WS_GROUP) != 0 || group == nullptr)) {
        // Each run of radio buttons from a group start is one FLTK group, so that FLTK keeps
        // them exclusive as the template's groups are.
        if (group != nullptr) group->end();
        win_->begin();
        group = new Fl_Group(r.left, r.top, 1, 1);
        group->box(FL_NO_BOX);
      } else if (!radio && group != nullptr) {
        group->end();
        group = nullptr;
        win_->begin();
      }
      Fl_Widget* w = nullptr;
      if (radio) {
        auto* b = new Fl_Round_Button(r.left, r.top, r.Width(), r.Height());
        b->type(FL_RADIO_BUTTON);
        b->copy_label(item.text);
        group->resizable(nullptr);
        group->size(std::max(group->w(), r.right - group->x()), std::max(group->h(), r.bottom - group->y()));
        w = b;
      } else if (Has(item.class_name, "Shade")) {
        auto* box = new Fl_Box(FL_ENGRAVED_FRAME, r.left, r.top, r.Width(), r.Height(), nullptr);
        box->copy_label(item.text);
        box->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
        w = box;
      } else {
        // The standard faces of OK and Cancel in place of the template's text.
        const char* face = item.id == IDOK ? "OK" : item.id == IDCANCEL ? "Cancel" : item.text;
        Fl_Button* b = (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON
                           ? new Fl_Return_Button(r.left, r.top, r.Width(), r.Height())
                           : new Fl_Button(r.left, r.top, r.Width(), r.Height());
        b->copy_label(face);
        w = b;
      }
      w->labelfont(kDialogFont);
      w->labelsize(PixelSize(t));
      w->callback(OnControl, static_cast<long>(item.id));
      if ((item.style & WS_TABSTOP) == 0) w->clear_visible_focus();
      widgets_[item.id] = w;
    }
    if (group != nullptr) group->end();
    win_->end();
    win_->set_modal();
  }

  void Show() override {
    win_->show();
    if (parent_ != 0) {
      XSetTransientForHint(fl_display, fl_xid(win_.get()), static_cast<Window>(parent_));
      XFlush(fl_display);
    }
  }

  void SetChecked(int id, bool on) override {
    auto it = widgets_.find(id);
    if (it != widgets_.end())
      if (auto* b = dynamic_cast<Fl_Button*>(it->second)) b->value(on ? 1 : 0);
  }

  uintptr_t Handle() const override { return win_->shown() ? fl_xid(win_.get()) : 0; }

 private:
  static void OnControl(Fl_Widget* w, long id) {
    auto* self = static_cast<FlDialogWindow*>(w->window()->user_data());
    self->dlg_.ClickControl(static_cast<int>(id));
  }
  // Closing from the window manager (or Escape) ends the dialog as Cancel does, without the
  // close-with-result operation: nothing is written.
  static void OnClose(Fl_Widget*, void* self) { static_cast<FlDialogWindow*>(self)->dlg_.EndDialog(IDCANCEL); }

  TDialog& dlg_;
  uintptr_t parent_;
  std::string caption_;
  std::unique_ptr<Fl_Window> win_;
  std::map<int, Fl_Widget*> widgets_;
};

}  // namespace

BaseUnits DialogBaseUnits(const DialogTemplate& t) {
  UseFont(t);
  const int w = static_cast<int>(fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") + 0.5);
  return {AverageCharWidth(w), fl_height()};
}

std::unique_ptr<DialogWindow> CreateDialogWindow(TDialog& dlg, const DialogTemplate& t, uintptr_t parent) {
  return std::make_unique<FlDialogWindow>(dlg, t, parent);
}

}  // namespace casement
