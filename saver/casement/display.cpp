// SPDX-License-Identifier: MIT
#include "display.h"
#include "host_window.h"
#include "test_hooks.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

namespace casement {
namespace {

bool g_open = false;
TSize g_program_screen{};  // 0 x 0: the display's own
int g_test_w = 0, g_test_h = 0;
TPoint g_test_cursor{};
double g_rate = 0;
bool g_have_phase = false;
timespec g_phase{};

bool TitleIs(Window w, const char* title) {
  bool match = false;
  char* name = nullptr;
  if (XFetchName(fl_display, w, &name) != 0 && name != nullptr) {
    match = std::strcmp(name, title) == 0;
    XFree(name);
  }
  if (match) return true;
  // The UTF-8 title of today's toolkits.
  Atom net_wm_name = XInternAtom(fl_display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(fl_display, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(fl_display, w, net_wm_name, 0, 256, False, utf8, &type, &format, &items,
                         &after, &data) == Success && data != nullptr) {
    match = type == utf8 && std::strlen(title) == items && std::memcmp(data, title, items) == 0;
    XFree(data);
  }
  return match;
}

// Searches the top-level windows, and one level below them (where a window manager puts
// the client windows inside its frames).
Window FindTitled(Window parent, const char* title, int depth) {
  Window root_ret, parent_ret, *children = nullptr;
  unsigned n = 0;
  if (XQueryTree(fl_display, parent, &root_ret, &parent_ret, &children, &n) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && found == 0; ++i) {
    if (TitleIs(children[i], title)) found = children[i];
    else if (depth > 0) found = FindTitled(children[i], title, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

int64_t Ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

bool OpenDisplay() {
  if (g_open) return true;
  const char* d = std::getenv("DISPLAY");
  if (d == nullptr || *d == '\0') return false;
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return false;
  fl_display = dpy;
  fl_open_display(dpy);
  g_open = true;
  return true;
}

bool HaveDisplay() { return g_open; }

bool UseScreenSize(TSize screen) {
  if (!g_open || screen.cx < 1 || screen.cy < 1) return false;
  g_program_screen = screen;
  return true;
}

TSize ProgramScreenSize() { return g_program_screen; }

TSize DisplaySize() {
  if (!g_open) return {640, 480};
  return {static_cast<int16_t>(std::min(DisplayWidth(fl_display, fl_screen), 32767)),
          static_cast<int16_t>(std::min(DisplayHeight(fl_display, fl_screen), 32767))};
}

int GetSystemMetrics(int index) {
  if (g_test_w > 0) return index == SM_CXSCREEN ? g_test_w : index == SM_CYSCREEN ? g_test_h : 0;
  if (InHostWindow()) {
    const TSize s = HostScreenSize();
    return index == SM_CXSCREEN ? s.cx : index == SM_CYSCREEN ? s.cy : 0;
  }
  const TSize s = g_program_screen.cx > 0 ? g_program_screen : DisplaySize();
  return index == SM_CXSCREEN ? s.cx : index == SM_CYSCREEN ? s.cy : 0;
}

TPoint GetCursorPos() {
  if (!g_open || g_test_w > 0) return g_test_cursor;
  Window root, child;
  int rx = 0, ry = 0, wx, wy;
  unsigned mask;
  XQueryPointer(fl_display, RootWindow(fl_display, fl_screen), &root, &child, &rx, &ry, &wx, &wy, &mask);
  return {static_cast<int16_t>(rx), static_cast<int16_t>(ry)};
}

TRect GetDesktopRect() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

uintptr_t FindTopLevelWindow(const char* title) {
  if (!g_open) return 0;
  return FindTitled(RootWindow(fl_display, fl_screen), title, 1);
}

double RefreshRate() {
  if (g_rate > 0) return g_rate;
  g_rate = 60.0;
  if (!g_open) return g_rate;
  int event_base, error_base;
  if (!XRRQueryExtension(fl_display, &event_base, &error_base)) return g_rate;
  XRRScreenConfiguration* conf = XRRGetScreenInfo(fl_display, RootWindow(fl_display, fl_screen));
  if (conf != nullptr) {
    const short rate = XRRConfigCurrentRate(conf);
    if (rate > 0) g_rate = rate;
    XRRFreeScreenConfigInfo(conf);
  }
  return g_rate;
}

void WaitForRefresh() {
  // Refreshes fall at a fixed period from the first one seen; sleep to the next one.
  const int64_t period = static_cast<int64_t>(std::llround(1e9 / RefreshRate()));
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (!g_have_phase) {
    g_phase = now;
    g_have_phase = true;
  }
  const int64_t since = Ns(now) - Ns(g_phase);
  const int64_t next = Ns(g_phase) + (since / period + 1) * period;
  timespec until{static_cast<time_t>(next / 1000000000), static_cast<long>(next % 1000000000)};
  int rc;
  do rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
  while (rc == EINTR);
}

namespace testing {

void SetScreen(int width, int height) {
  g_test_w = width;
  g_test_h = height;
}

void SetCursorPos(TPoint p) { g_test_cursor = p; }

}  // namespace testing

}  // namespace casement
