// SPDX-License-Identifier: MIT
#include "win32_helpers.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace winhost {

void* ProgramInstance() { return ::GetModuleHandleW(nullptr); }
const char* ProgramCommandLine() { return ::GetCommandLineA(); }

std::wstring WideFromCp1252(const char* text) {
  wchar_t buf[1024] = L"";
  ::MultiByteToWideChar(1252, 0, text, -1, buf, 1024);
  return buf;
}

std::string Utf8FromWide(const std::wstring& text) {
  char buf[2048] = "";
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buf, sizeof buf, nullptr, nullptr);
  return buf;
}

std::string Utf8FromCp1252(const char* text) { return Utf8FromWide(WideFromCp1252(text)); }

std::string FileDescription(const char* name) {
  HMODULE module = ::GetModuleHandleA(name);
  if (module == nullptr) return "<not loaded>";
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(module, path, MAX_PATH);
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) return "<no version record>";
  std::vector<char> data(size);
  if (!::GetFileVersionInfoA(path, 0, size, data.data())) return "<no version record>";
  struct Translation {
    WORD language, code_page;
  }* translation = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(data.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) || length < 4)
    return "<no translation>";
  char key[80];
  std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\FileDescription",
                translation->language, translation->code_page);
  char* text = nullptr;
  if (!::VerQueryValueA(data.data(), key, reinterpret_cast<void**>(&text), &length) || !text)
    return "<no description>";
  return text;
}

std::wstring ModuleString(const char* name, unsigned id) {
  wchar_t buf[512] = L"";
  ::LoadStringW(::GetModuleHandleA(name), id, buf, 512);
  return buf;
}

bool MakeFolder(const char* path) {
  return ::CreateDirectoryA(path, nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

namespace {
int dispatched = 0;

LRESULT CALLBACK CountingProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_APP) {
    ++dispatched;
    return 0;
  }
  return ::DefWindowProcW(h, msg, w, l);
}
}  // namespace

CountingWindow::CountingWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"WineHostCounter";
  ::RegisterClassW(&wc);
  window_ = ::CreateWindowW(L"WineHostCounter", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                            wc.hInstance, nullptr);
  dispatched = 0;
}

CountingWindow::~CountingWindow() {
  if (window_ != nullptr) ::DestroyWindow(static_cast<HWND>(window_));
}

void CountingWindow::Post(int count) {
  for (int i = 0; i < count; ++i) ::PostMessageW(static_cast<HWND>(window_), WM_APP, 0, 0);
}

int CountingWindow::Dispatched() const { return dispatched; }
void CountingWindow::Reset() { dispatched = 0; }

void DrainMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

unsigned long Ticks() { return ::GetTickCount(); }

void PostQuit(int code) { ::PostQuitMessage(code); }

bool TakeQuit(int* code) {
  MSG msg;
  if (!::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
  *code = static_cast<int>(msg.wParam);
  return true;
}

}  // namespace winhost
