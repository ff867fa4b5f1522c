// The display on Windows: the system's metrics, cursor and windows; the refresh paced by the
// clock, since GDI tells no refresh time. A program with a screen of its own size
// (UseScreenSize) sees that size as the screen; the cursor keeps the display's pixels.
#include "windows_clean.h"

#include <algorithm>

#include "../display.h"
#include "../host_window.h"
#include "../test_hooks.h"

namespace casement {
namespace {
int g_test_w = 0, g_test_h = 0;
TPoint g_test_cursor{};
TSize g_program_screen{};  // 0 x 0: the display's own
}  // namespace

bool OpenDisplay() { return true; }
bool HaveDisplay() { return true; }

bool UseScreenSize(TSize screen) {
  if (screen.cx < 1 || screen.cy < 1) return false;
  g_program_screen = screen;
  return true;
}

TSize ProgramScreenSize() { return g_program_screen; }

TSize DisplaySize() {
  return {static_cast<int16_t>(std::min(::GetSystemMetrics(SM_CXSCREEN), 32767)),
          static_cast<int16_t>(std::min(::GetSystemMetrics(SM_CYSCREEN), 32767))};
}

int GetSystemMetrics(int index) {
  if (g_test_w > 0) return index == SM_CXSCREEN ? g_test_w : index == SM_CYSCREEN ? g_test_h : 0;
  if (InHostWindow()) {
    const TSize s = HostScreenSize();
    return index == SM_CXSCREEN ? s.cx : index == SM_CYSCREEN ? s.cy : 0;
  }
  if (g_program_screen.cx > 0)
    return index == SM_CXSCREEN ? g_program_screen.cx : index == SM_CYSCREEN ? g_program_screen.cy : 0;
  return ::GetSystemMetrics(index);  // the same numbers as the system's
}

TPoint GetCursorPos() {
  if (g_test_w > 0) return g_test_cursor;
  POINT p{};
  ::GetCursorPos(&p);
  return {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
}

TRect GetDesktopRect() {
  if (InHostWindow() || g_test_w > 0 || g_program_screen.cx > 0)
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT r{};
  GetWindowRect(GetDesktopWindow(), &r);
  return {r.left, r.top, r.right, r.bottom};
}

// The desktop settings dialog is a top-level window of the dialog class (atom 0x8002).
uintptr_t FindTopLevelWindow(const char* title) {
  return reinterpret_cast<uintptr_t>(FindWindowA(MAKEINTATOM(0x8002), title));
}

double RefreshRate() {
  HDC dc = GetDC(nullptr);
  const int rate = dc != nullptr ? GetDeviceCaps(dc, VREFRESH) : 0;
  if (dc != nullptr) ReleaseDC(nullptr, dc);
  return rate > 1 ? rate : 60.0;
}

void WaitForRefresh() {
  // Refreshes fall at a fixed period from the first one seen; sleep to the next one.
  static LARGE_INTEGER freq{}, phase{};
  static double period = 0;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  if (period == 0) {
    QueryPerformanceFrequency(&freq);
    period = static_cast<double>(freq.QuadPart) / RefreshRate();
    phase = now;
  }
  const double since = static_cast<double>(now.QuadPart - phase.QuadPart);
  const double next = (static_cast<long long>(since / period) + 1) * period;
  const double wait_ms = (next - since) * 1000.0 / static_cast<double>(freq.QuadPart);
  if (wait_ms >= 1) Sleep(static_cast<DWORD>(wait_ms));
}

namespace testing {
void SetScreen(int width, int height) {
  g_test_w = width;
  g_test_h = height;
}
void SetCursorPos(TPoint p) { g_test_cursor = p; }
}  // namespace testing

}  // namespace casement
