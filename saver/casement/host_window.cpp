// SPDX-License-Identifier: MIT
#include "host_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "display.h"
#include "messages.h"
#include "native_window.h"
#include "scaled_presenter.h"
#include "window.h"

namespace casement {
namespace {

Window g_host = 0;
TSize g_screen{};

// X errors are reported asynchronously. Those on the host window (it has gone) end the
// hosted window. Other errors are ignored, as the toolkit does.
bool g_host_gone = false;

int OnXError(Display*, XErrorEvent* e) {
  if (e->resourceid == g_host && (e->error_code == BadWindow || e->error_code == BadDrawable)) g_host_gone = true;
  return 0;
}

class HostedWindow : public NativeWindow {
 public:
  HostedWindow(TWindow& owner, const XWindowAttributes& attr)
      : owner_(owner), presenter_(fl_display, g_host, {static_cast<int16_t>(std::min(attr.width, 32767)),
                                                       static_cast<int16_t>(std::min(attr.height, 32767))},
                                  g_screen) {
    // Told when the host window goes away, and when a part of it must be drawn again.
    XSelectInput(fl_display, g_host, StructureNotifyMask | ExposureMask);
    Fl::add_system_handler(OnEvent, this);
    XSync(fl_display, False);
  }

  ~HostedWindow() override {
    Fl::remove_system_handler(OnEvent);
    if (!g_host_gone) XSelectInput(fl_display, g_host, NoEventMask);
    XSync(fl_display, False);
  }

  void Show() override {}
  void Move(const TRect&) override {}  // the host window keeps its place and size
  void SetCursorHidden(bool) override {}  // the cursor is the host's
  uintptr_t Handle() const override { return g_host; }

  void Put(const Surface& s, const TRect& rect) override {
    if (!g_host_gone) presenter_.Put(s, rect);
  }

  // The server has read the shared image once this returns, so the next frame may be
  // written into it.
  void Sync() override {
    XSync(fl_display, False);
    if (g_host_gone) Gone();
  }

 private:
  static int OnEvent(void* event, void* self) {
    const auto* e = static_cast<const XEvent*>(event);
    auto* w = static_cast<HostedWindow*>(self);
    if (e->type == DestroyNotify && e->xdestroywindow.window == g_host) {
      g_host_gone = true;
      w->Gone();
      return 1;
    }
    if (e->type == Expose && e->xexpose.window == g_host) {
      w->presenter_.RepaintAll();  // the next frame is sent whole
      return 1;
    }
    return 0;
  }

  // The host window has gone: the window closes as by WM_CLOSE, once.
  void Gone() {
    if (closing_) return;
    closing_ = true;
    owner_.PostMessage(WM_CLOSE, 0, 0);
  }

  TWindow& owner_;
  ScaledPresenter presenter_;
  bool closing_ = false;
};

}  // namespace

uintptr_t RootWindowHandle() { return HaveDisplay() ? RootWindow(fl_display, fl_screen) : 0; }

bool HostWindowSize(uintptr_t native, TSize* size) {
  if (!HaveDisplay() || native == 0) return false;
  XErrorHandler old = XSetErrorHandler(OnXError);
  XWindowAttributes attr{};
  const Status ok = XGetWindowAttributes(fl_display, static_cast<Window>(native), &attr);
  XSync(fl_display, False);
  XSetErrorHandler(old);
  if (ok == 0 || attr.width <= 0 || attr.height <= 0) return false;
  *size = {static_cast<int16_t>(std::min(attr.width, 32767)), static_cast<int16_t>(std::min(attr.height, 32767))};
  return true;
}

bool UseHostWindow(uintptr_t native, double scale) {
  TSize size;
  if (!(scale > 0) || !HostWindowSize(native, &size)) return false;
  return UseHostWindow(native, ScaledScreen(size, scale));
}

bool UseHostWindow(uintptr_t native, TSize screen) {
  TSize size;
  if (screen.cx <= 0 || screen.cy <= 0 || !HostWindowSize(native, &size)) return false;
  g_host = static_cast<Window>(native);
  g_screen = screen;
  g_host_gone = false;
  XSetErrorHandler(OnXError);
  return true;
}

bool InHostWindow() { return g_host != 0; }

TSize HostScreenSize() { return g_screen; }

std::unique_ptr<NativeWindow> CreateHostedNativeWindow(TWindow& owner) {
  if (g_host == 0 || g_host_gone) return nullptr;
  XWindowAttributes attr{};
  if (XGetWindowAttributes(fl_display, g_host, &attr) == 0) return nullptr;
  return std::make_unique<HostedWindow>(owner, attr);
}

}  // namespace casement
