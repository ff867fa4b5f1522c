// SPDX-License-Identifier: MIT
// Drives QUORIN.SCR under Wine for the Windows stage, as the system's screen-saver settings
// do, and reports what it saw (one line each; status 0 when every check held):
//   saver_driver dialog ok ID | dialog cancel ID
//       runs "QUORIN.SCR /c", prints the checked buttons, clicks control ID, then OK or
//       Cancel; the program must end with status 0
//   saver_driver owner
//       runs "QUORIN.SCR /c:HWND" with a window of its own: the dialog must belong to it
//   saver_driver preview
//       makes a 320 x 210 window at (50, 50), runs "QUORIN.SCR /p HWND", writes the file
//       "preview-up" and waits (10 s at most) for the file "shot-taken", then destroys the
//       window: the program must have run until then and must end with status 0
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

PROCESS_INFORMATION Start(const std::string& args) {
  std::string cmd = "QUORIN.SCR " + args;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    std::printf("cannot start %s\n", cmd.c_str());
  return pi;
}

// The exit status of `pi` once it ends within `ms`; -1 if it is still running (it is then
// ended).
int Finish(PROCESS_INFORMATION& pi, DWORD ms) {
  if (pi.hProcess == nullptr) return -1;
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  else TerminateProcess(pi.hProcess, 99);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return static_cast<int>(code);
}

// Handles the messages of this thread's windows for `ms` milliseconds.
void Pump(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(10);
  }
}

HWND WaitDialog() {
  for (int i = 0; i < 200; ++i) {
    // Shown once its set-up (WM_INITDIALOG) has run.
    HWND d = FindWindowA(MAKEINTATOM(0x8002), "QUORIN Screen Saver");
    if (d != nullptr && IsWindowVisible(d)) {
      Pump(100);
      return d;
    }
    Pump(50);
  }
  return nullptr;
}

HWND MakeWindow(const char* title, int w, int h) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = "SaverDriverHost";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "SaverDriverHost", title, WS_POPUP | WS_VISIBLE, 50, 50, w, h, nullptr, nullptr,
                              wc.hInstance, nullptr);
  Pump(200);
  return hwnd;
}

int Dialog(bool ok, int click) {
  PROCESS_INFORMATION pi = Start("/c");
  HWND d = WaitDialog();
  if (d == nullptr) {
    std::printf("no dialog\n");
    Finish(pi, 0);
    return 1;
  }
  std::printf("checked:");
  for (int id : {111, 112, 113, 121, 122, 123})
    if (IsDlgButtonChecked(d, id) == BST_CHECKED) std::printf(" %d", id);
  std::printf("\n");
  if (click != 0) SendDlgItemMessageA(d, click, BM_CLICK, 0, 0);
  SendDlgItemMessageA(d, ok ? IDOK : IDCANCEL, BM_CLICK, 0, 0);
  const int status = Finish(pi, 10000);
  std::printf("status: %d\n", status);
  return status == 0 ? 0 : 1;
}

int Owner() {
  HWND own = MakeWindow("Saver driver", 200, 100);
  char args[64];
  std::snprintf(args, sizeof args, "/c:%llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(own)));
  PROCESS_INFORMATION pi = Start(args);
  HWND d = WaitDialog();
  const bool owned = d != nullptr && GetWindow(d, GW_OWNER) == own;
  std::printf("owned by the given window: %s\n", owned ? "yes" : "no");
  if (d != nullptr) SendDlgItemMessageA(d, IDCANCEL, BM_CLICK, 0, 0);
  const int status = Finish(pi, 10000);
  std::printf("status: %d\n", status);
  DestroyWindow(own);
  return owned && status == 0 ? 0 : 1;
}

int Preview() {
  HWND host = MakeWindow("Saver preview", 320, 210);
  char args[64];
  std::snprintf(args, sizeof args, "/p %llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(host)));
  PROCESS_INFORMATION pi = Start(args);
  Pump(2000);
  // The screenshot is the stage's (what another program drew into the window is on the
  // screen, not in this program's view of its window).
  std::fclose(std::fopen("preview-up", "w"));
  for (int i = 0; i < 100 && GetFileAttributesA("shot-taken") == INVALID_FILE_ATTRIBUTES; ++i) Pump(100);
  const bool running = WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT;
  std::printf("running while the window is there: %s\n", running ? "yes" : "no");
  DestroyWindow(host);
  Pump(100);
  const int status = Finish(pi, 5000);
  std::printf("status after the window's end: %d\n", status);
  return running && status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "dialog" && argc == 4) return Dialog(std::strcmp(argv[2], "ok") == 0, std::atoi(argv[3]));
  if (what == "owner") return Owner();
  if (what == "preview") return Preview();
  std::fprintf(stderr, "usage: saver_driver dialog ok|cancel ID | owner | preview\n");
  return 2;
}
