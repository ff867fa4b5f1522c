// SPDX-License-Identifier: MIT
#include "message_capture.h"

#include <windows.h>

namespace winhost {
namespace {

std::vector<CapturedBox> boxes;
HHOOK current_hook = nullptr;

std::wstring WindowText(HWND h) {
  wchar_t buf[512] = L"";
  ::GetWindowTextW(h, buf, 512);
  return buf;
}

// The dialog of a message box has the class "#32770"; its text is the static control 0xFFFF.
LRESULT CALLBACK CbtProc(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    HWND h = reinterpret_cast<HWND>(wparam);
    wchar_t cls[64] = L"";
    ::GetClassNameW(h, cls, 64);
    if (std::wstring(cls) == L"#32770") {
      CapturedBox box;
      box.caption = WindowText(h);
      HWND text = ::GetDlgItem(h, 0xFFFF);
      if (text != nullptr) box.text = WindowText(text);
      box.has_ok = ::GetDlgItem(h, IDOK) != nullptr;
      box.has_cancel = ::GetDlgItem(h, IDCANCEL) != nullptr;
      boxes.push_back(box);
      ::PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
  }
  return ::CallNextHookEx(current_hook, code, wparam, lparam);
}

}  // namespace

MessageCapture::MessageCapture() {
  boxes.clear();
  current_hook = ::SetWindowsHookExW(WH_CBT, CbtProc, nullptr, ::GetCurrentThreadId());
  hook_ = current_hook;
}

MessageCapture::~MessageCapture() {
  if (current_hook != nullptr) ::UnhookWindowsHookEx(current_hook);
  current_hook = nullptr;
}

const std::vector<CapturedBox>& MessageCapture::Boxes() const { return boxes; }

}  // namespace winhost
