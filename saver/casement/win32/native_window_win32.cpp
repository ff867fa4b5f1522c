// The native side of a window on Windows: a window of a class registered from the window's
// class description, whose messages go to the owner's response table. The owner draws into
// it through its client context (dc_win32.cpp), so Put has nothing to copy. A popup of a
// program with a screen of its own size (UseScreenSize) covers the display, which shows that
// screen enlarged.
#include "windows_clean.h"

#include <map>
#include <string>

#include "../display.h"
#include "../host_window.h"
#include "../messages.h"
#include "../native_window.h"
#include "../window.h"

namespace casement {
namespace {

constexpr UINT kSysKeyDown = 0x0104, kKeyDown = 0x0100;

std::map<HWND, TWindow*>& Owners() {
  static std::map<HWND, TWindow*> owners;
  return owners;
}

// The messages of the response tables reach the owner with their 16-bit parameters as the
// interface gives them: wParam's low word, lParam whole (the client point of mouse messages).
bool Forwarded(UINT m) {
  switch (m) {
    case 0x0006: case 0x001C: case kKeyDown: case kSysKeyDown: case 0x0200: case 0x0201:
    case 0x0204: case 0x0207:
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
  auto it = Owners().find(hwnd);
  TWindow* owner = it != Owners().end() ? it->second : nullptr;
  if (owner != nullptr) {
    if (Forwarded(m)) {
      owner->HandleMessage(TMsg{static_cast<uint16_t>(m), static_cast<uint16_t>(wp & 0xFFFF), static_cast<int32_t>(lp)});
      return 0;
    }
    if (m == 0x0112) {  // WM_SYSCOMMAND: the response table first, the system's handling after
      const uint16_t cmd = static_cast<uint16_t>(wp & 0xFFF0);
      if (cmd == SC_SCREENSAVE) return 0;
      if (cmd != SC_CLOSE) return DefWindowProcA(hwnd, m, wp, lp);
      owner->HandleMessage(TMsg{WM_SYSCOMMAND, static_cast<uint16_t>(wp & 0xFFFF), static_cast<int32_t>(lp)});
      return 0;
    }
    if (m == 0x0010) {  // WM_CLOSE from the system: the owner closes as by its own message
      owner->PostMessage(WM_CLOSE, 0, 0);
      return 0;
    }
    if (m == 0x0002) {  // WM_DESTROY: by the owner, or by the system
      Owners().erase(hwnd);
      owner->PostMessage(WM_CLOSE, 0, 0);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, m, wp, lp);
}

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

bool Register(const TWindowClass& wc) {
  WNDCLASSA cls{};
  if (GetClassInfoA(Instance(), wc.name.c_str(), &cls)) return true;
  cls.style = wc.style;
  cls.lpfnWndProc = WindowProc;
  cls.hInstance = Instance();
  cls.hIcon = wc.icon != 0 ? LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION)) : nullptr;
  cls.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(wc.background));
  cls.lpszClassName = wc.name.c_str();
  return RegisterClassA(&cls) != 0;
}

class Win32Window : public NativeWindow {
 public:
  Win32Window(TWindow& owner, HWND hwnd, bool scaled) : hwnd_(hwnd), scaled_(scaled) { Owners()[hwnd_] = &owner; }
  ~Win32Window() override {
    if (Owners().erase(hwnd_) > 0 && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  void Show() override {
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
  }
  void Move(const TRect& r) override {
    if (scaled_) return;  // it keeps covering the display
    ::MoveWindow(hwnd_, r.left, r.top, r.Width(), r.Height(), TRUE);
  }
  void Put(const Surface&, const TRect&) override {}
  void Sync() override { GdiFlush(); }
  void SetCursorHidden(bool) override {}  // the system's cursor count (ShowCursor) does it
  uintptr_t Handle() const override { return reinterpret_cast<uintptr_t>(hwnd_); }

 private:
  HWND hwnd_;
  bool scaled_;
};

}  // namespace

void ShowSystemCursor(bool show) { ::ShowCursor(show ? TRUE : FALSE); }

std::unique_ptr<NativeWindow> CreateNativeWindow(TWindow& owner, const TWindowClass& wc,
                                                 const std::string& title, const TRect& r, bool popup) {
  // Inside a preview window the popup (the saver's full-screen window) draws into it.
  if (popup && InHostWindow()) return CreateHostedNativeWindow(owner);
  if (!Register(wc)) return nullptr;
  const DWORD style = popup ? 0x80000000u : WS_OVERLAPPEDWINDOW;
  const bool scaled = popup && ProgramScreenSize().cx > 0;
  TRect place = r;
  if (scaled) {
    const TSize d = DisplaySize();
    place = {0, 0, d.cx, d.cy};
  }
  HWND hwnd = CreateWindowExA(popup ? WS_EX_TOPMOST : 0, wc.name.c_str(), title.c_str(), style, place.left, place.top,
                              std::max(place.Width(), 1), std::max(place.Height(), 1), nullptr, nullptr, Instance(),
                              nullptr);
  if (hwnd == nullptr) return nullptr;
  return std::make_unique<Win32Window>(owner, hwnd, scaled);
}

}  // namespace casement
