// SPDX-License-Identifier: MIT
#include "native_window.h"

#include <memory>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "display.h"
#include "host_window.h"
#include "scaled_presenter.h"
#include "window.h"

namespace casement {
namespace {

// The X events as the window messages of the response tables.
class FlWindow : public Fl_Window {
 public:
  // `scaled`: the window shows the program's screen (UseScreenSize) enlarged to its own size.
  FlWindow(TWindow& owner, const TRect& r, const std::string& title, bool popup, bool scaled)
      : Fl_Window(r.left, r.top, std::max(r.Width(), 1), std::max(r.Height(), 1)), owner_(owner),
        title_(title), scaled_(scaled) {
    label(title_.c_str());
    if (popup) border(0);
    callback(CloseCallback, this);
    end();
  }

  int handle(int event) override {
    switch (event) {
      case FL_FOCUS:
        Send(WM_ACTIVATE, WA_ACTIVE, 0);
        return 1;
      case FL_UNFOCUS:
        // Another window or program took the activation; in saver mode it is always another.
        Send(WM_ACTIVATE, WA_INACTIVE, 0);
        Send(WM_ACTIVATEAPP, 0, 0);
        return 1;
      case FL_ENTER:
      case FL_MOVE:
      case FL_DRAG:
        Send(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<int16_t>(Fl::event_x()), static_cast<int16_t>(Fl::event_y())));
        return 1;
      case FL_PUSH: {
        const uint16_t m = Fl::event_button() == FL_LEFT_MOUSE     ? WM_LBUTTONDOWN
                           : Fl::event_button() == FL_MIDDLE_MOUSE ? WM_MBUTTONDOWN
                                                                   : WM_RBUTTONDOWN;
        Send(m, 0, MAKELPARAM(static_cast<int16_t>(Fl::event_x()), static_cast<int16_t>(Fl::event_y())));
        return 1;
      }
      case FL_KEYDOWN:
      case FL_SHORTCUT: {
        const int key = Fl::event_key();
        const bool alt = (Fl::event_state() & FL_ALT) != 0 || key == FL_Alt_L || key == FL_Alt_R;
        Send(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<uint16_t>(key & 0xFFFF), 0);
        return 1;
      }
      default:
        return Fl_Window::handle(event);
    }
  }

  void draw() override {
    if (presenter_) presenter_->RepaintAll();  // margins included
    if (Surface* s = owner_.ClientSurface()) Put(*s, {0, 0, s->width, s->height});
  }

  // Puts the rectangle of `s` into the window.
  void Put(const Surface& s, TRect r) {
    if (scaled_) {
      if (!shown()) return;
      if (!presenter_)
        presenter_ = std::make_unique<ScaledPresenter>(fl_display, fl_xid(this),
                                                       TSize{static_cast<int16_t>(w()), static_cast<int16_t>(h())},
                                                       TSize{static_cast<int16_t>(s.width), static_cast<int16_t>(s.height)});
      presenter_->Put(s, r);
      return;
    }
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, s.width);
    r.bottom = std::min(r.bottom, s.height);
    if (r.left >= r.right || r.top >= r.bottom || !shown()) return;
    Visual* v = fl_visual->visual;
    if (fl_visual->depth >= 24 && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 &&
        v->blue_mask == 0xFF && ImageByteOrder(fl_display) == LSBFirst) {
      // The surface is already in the server's pixel format: no conversion.
      XImage* img = XCreateImage(fl_display, v, static_cast<unsigned>(fl_visual->depth), ZPixmap, 0,
                                 const_cast<char*>(reinterpret_cast<const char*>(s.pixels.data())),
                                 static_cast<unsigned>(s.width), static_cast<unsigned>(s.height), 32,
                                 s.width * 4);
      if (img == nullptr) return;
      XPutImage(fl_display, fl_xid(this), Gc(), img, r.left, r.top, r.left, r.top,
                static_cast<unsigned>(r.Width()), static_cast<unsigned>(r.Height()));
      img->data = nullptr;
      XDestroyImage(img);
    } else {
      std::vector<uint8_t> rgb(static_cast<size_t>(r.Width()) * static_cast<size_t>(r.Height()) * 3);
      size_t k = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          const uint32_t p = s.At(x, y);
          rgb[k++] = static_cast<uint8_t>(p >> 16);
          rgb[k++] = static_cast<uint8_t>(p >> 8);
          rgb[k++] = static_cast<uint8_t>(p);
        }
      make_current();
      fl_draw_image(rgb.data(), r.left, r.top, r.Width(), r.Height(), 3);
    }
  }

  ~FlWindow() override {
    presenter_.reset();  // its shared image detached while the window still exists
    if (gc_ != nullptr) XFreeGC(fl_display, gc_);
  }
  bool Scaled() const { return scaled_; }

 private:
  static void CloseCallback(Fl_Widget*, void* self) {
    // The window manager's close button: the window is asked to close, as by the system menu.
    static_cast<FlWindow*>(self)->owner_.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  void Send(uint16_t m, uint16_t w, int32_t l) { owner_.HandleMessage(TMsg{m, w, l}); }
  GC Gc() {
    if (gc_ == nullptr) gc_ = XCreateGC(fl_display, fl_xid(this), 0, nullptr);
    return gc_;
  }

  TWindow& owner_;
  std::string title_;
  GC gc_ = nullptr;
  bool scaled_;
  std::unique_ptr<ScaledPresenter> presenter_;  // made once the window is on the screen
};

// A popup of a program with a screen of its own size (UseScreenSize) covers the display.
TRect NativeRect(const TRect& r, bool scaled) {
  if (!scaled) return r;
  const TSize d = DisplaySize();
  return {0, 0, d.cx, d.cy};
}

class FltkNativeWindow : public NativeWindow {
 public:
  FltkNativeWindow(TWindow& owner, const TWindowClass& wc, const std::string& title, const TRect& r, bool popup)
      : win_(owner, NativeRect(r, popup && ProgramScreenSize().cx > 0), title, popup,
             popup && ProgramScreenSize().cx > 0) {
    win_.xclass(wc.name.c_str());
  }
  void Show() override {
    win_.show();
    win_.wait_for_expose();
    // The saver takes the keyboard so that a key press reaches it.
    XSetInputFocus(fl_display, fl_xid(&win_), RevertToParent, CurrentTime);
    Fl::flush();
  }
  void Move(const TRect& r) override {
    if (win_.Scaled()) return;  // it keeps covering the display
    win_.resize(r.left, r.top, std::max(r.Width(), 1), std::max(r.Height(), 1));
  }
  void Put(const Surface& s, const TRect& r) override { win_.Put(s, r); }
  void Sync() override { XSync(fl_display, False); }
  void SetCursorHidden(bool hidden) override { win_.cursor(hidden ? FL_CURSOR_NONE : FL_CURSOR_DEFAULT); }
  uintptr_t Handle() const override { return win_.shown() ? fl_xid(&win_) : 0; }

 private:
  mutable FlWindow win_;
};

}  // namespace

void ShowSystemCursor(bool) {}

std::unique_ptr<NativeWindow> CreateNativeWindow(TWindow& owner, const TWindowClass& wc,
                                                 const std::string& title, const TRect& r,
                                                 bool popup) {
  // Inside a host window the popup (the saver's full-screen window) is the host window.
  if (InHostWindow() && popup) return CreateHostedNativeWindow(owner);
  return std::make_unique<FltkNativeWindow>(owner, wc, title, r, popup);
}

}  // namespace casement
