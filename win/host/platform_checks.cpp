// SPDX-License-Identifier: MIT
// Checks of the Win32 platform layer itself, run under Wine:
//   wine_platform.exe
// Byte-range locks (a range locked again through the same handle, unlocking part of a range),
// positioned reads and writes and size changes, the profile calls, module strings, and the
// program's own message box and pump taking the libraries' place. Prints one line per check;
// the exit status is the number of failed checks.
#include <windows.h>
// The platform layer's functions have the names of these Windows macros.
#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString
#undef MessageBox
#undef LoadString

#include <cstdio>
#include <cstring>
#include <string>

#include "file_io.h"
#include "ledrix.h"
#include "message_box.h"
#include "message_pump.h"
#include "profile.h"
#include "win32/resource_strings.h"  // beside ledrix.h: the two declarations of owl_resource_string must agree

namespace {

int failures = 0;

void Report(const char* what, bool ok, const std::string& detail = "") {
  std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what, ok || detail.empty() ? "" : ": ",
              ok ? "" : detail.c_str());
  if (!ok) ++failures;
  std::fflush(stdout);
}

// Whether another opener of the file could lock [offset, offset + length) right now.
bool OthersCanLock(const char* path, DWORD offset, DWORD length) {
  HANDLE h = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED ov{};
  ov.Offset = offset;
  const bool ok = ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, length,
                               0, &ov) != FALSE;
  if (ok) ::UnlockFile(h, offset, 0, length, 0);
  ::CloseHandle(h);
  return ok;
}

void CheckLocks() {
  const char path[] = "platform_locks.bin";
  platform::File f(platform::CreateTruncated(path));
  Report("a created file gets a small handle", f.IsOpen() && f.Get() >= 0 && f.Get() < 32768);
  char block[200] = {};
  platform::WriteAt(f.Get(), 0, block, sizeof block);

  // The writers' lock on the header, then the whole file inside it, as a pack does.
  Report("locking the header", platform::LockRange(f.Get(), 0, 32));
  Report("locking the whole file through the same handle returns",
         platform::LockRange(f.Get(), 0, 200));
  Report("others cannot lock inside it", !OthersCanLock(path, 100, 10) && !OthersCanLock(path, 0, 8));
  platform::UnlockRange(f.Get(), 0, 200);
  Report("unlocking the whole file frees the header too", OthersCanLock(path, 0, 200));
  Report("unlocking a range no longer held reports success", platform::UnlockRange(f.Get(), 0, 32));

  platform::LockRange(f.Get(), 0, 100);
  platform::UnlockRange(f.Get(), 40, 20);
  Report("unlocking the middle of a range frees only the middle",
         OthersCanLock(path, 45, 10) && !OthersCanLock(path, 10, 10) && !OthersCanLock(path, 70, 10));
  platform::UnlockRange(f.Get(), 0, 100);
  Report("and the rest is freed later", OthersCanLock(path, 0, 100));

  platform::LockRange(f.Get(), 10, 20);
  platform::LockRange(f.Get(), 50, 20);
  platform::LockRange(f.Get(), 0, 100);
  Report("a range over two held ones locks the gaps", !OthersCanLock(path, 35, 5) &&
                                                          !OthersCanLock(path, 0, 5) &&
                                                          !OthersCanLock(path, 90, 5));
  platform::UnlockRange(f.Get(), 0, 100);
  Report("and unlocks as one", OthersCanLock(path, 0, 100));

  Report("empty and negative ranges lock nothing",
         !platform::LockRange(f.Get(), 0, 0) && !platform::LockRange(f.Get(), -5, 10) &&
             OthersCanLock(path, 0, 200));

  platform::LockRange(f.Get(), 0, 200);
  f.Reset();
  Report("closing the file ends its locks", OthersCanLock(path, 0, 200));
  platform::RemoveFile(path);
}

void CheckFiles() {
  const char path[] = "platform_io.bin";
  platform::File f(platform::CreateTruncated(path));
  const char text[] = "0123456789";
  Report("writes at an offset past the end", platform::WriteAt(f.Get(), 5, text, 10) == 10 &&
                                                 platform::FileSize(f.Get()) == 15);
  char buf[32] = {};
  Report("reads at an offset, short at the end",
         platform::ReadAt(f.Get(), 10, buf, sizeof buf) == 5 && std::memcmp(buf, "56789", 5) == 0);
  Report("reads nothing past the end or at a negative offset",
         platform::ReadAt(f.Get(), 100, buf, 4) == 0 && platform::ReadAt(f.Get(), -1, buf, 4) == 0);
  Report("shortens the file", platform::SetFileSize(f.Get(), 7) == 0 && platform::FileSize(f.Get()) == 7);
  Report("lengthens the file with zeros",
         platform::SetFileSize(f.Get(), 12) == 0 && platform::ReadAt(f.Get(), 7, buf, 5) == 5 &&
             std::memcmp(buf, "\0\0\0\0\0", 5) == 0);
  int second = platform::OpenReadWrite(path);
  Report("opens the file a second time with another handle", second >= 0 && second != f.Get());
  platform::CloseFile(second);
  f.Reset();
  Report("calls on a closed handle do nothing",
         platform::ReadAt(f.Get(), 0, buf, 4) == 0 && platform::FileSize(-1) == -1 &&
             platform::SetFileSize(12345, 0) == -1);
  ::SetFileAttributesA(path, FILE_ATTRIBUTE_READONLY);
  Report("removes a read-only file", platform::RemoveFile(path) && !platform::FileExists(path));
  Report("removing a missing file reports it gone", platform::RemoveFile(path));
  Report("does not open a missing file", platform::OpenReadWrite("no_such_file.bin") == platform::kNoFile);
}

void CheckProfile() {
  const char section[] = "OrbexaPlatformCheck";
  platform::WriteProfileString(section, nullptr, nullptr);
  Report("a missing key gives the default",
         platform::GetProfileInt(section, "Number", 17) == 17);
  platform::WriteProfileString(section, "Number", "42 apples");
  platform::WriteProfileString(section, "Text", "caf\xE9");
  char buf[8];
  const int n = platform::GetProfileString(section, "Text", "", buf, sizeof buf);
  Report("writes and reads back a number and a text",
         platform::GetProfileInt(section, "Number", 0) == 42 && n == 4 &&
             std::strcmp(buf, "caf\xE9") == 0);
  Report("section and key names are compared without case",
         platform::GetProfileInt("orbexaplatformcheck", "NUMBER", 0) == 42);
  char small[3];
  Report("a text is cut to the buffer",
         platform::GetProfileString(section, "Text", "", small, sizeof small) == 2 &&
             std::strcmp(small, "ca") == 0);
  platform::WriteProfileString(section, "Number", nullptr);
  Report("a null value removes the key", platform::GetProfileInt(section, "Number", -3) == -3 &&
                                             platform::GetProfileString(section, "Text", "", buf, sizeof buf) == 4);
  platform::WriteProfileString(section, nullptr, nullptr);
  Report("a null key removes the section",
         platform::GetProfileString(section, "Text", "gone", buf, sizeof buf) == 4 &&
             std::strcmp(buf, "gone") == 0);
  Report("the profile is WIN.INI in the Windows folder",
         platform::ProfilePath().size() > 8 &&
             _stricmp(platform::ProfilePath().c_str() + platform::ProfilePath().size() - 8, "\\win.ini") == 0,
         platform::ProfilePath());
}

void CheckModuleStrings() {
  TModule program("wine_platform", ::GetModuleHandleW(nullptr));
  char buf[128];
  Report("a module's strings are its string resources",
         program.LoadString(10001, buf, sizeof buf) == 5 && std::strcmp(buf, "Error") == 0);
  char small[5];
  Report("a string is cut to the buffer",
         program.LoadString(10044, small, sizeof small) == 4 && std::strcmp(small, "The ") == 0);
  program.SetString(10001, "from the table");
  program.SetString(500, "only in the table");
  Report("resources come before the table, the table fills the gaps",
         program.LoadString(10001, buf, sizeof buf) == 5 &&
             program.LoadString(500, buf, sizeof buf) == 17 && std::strcmp(buf, "only in the table") == 0);
  Report("a string that is nowhere gives 0 and an empty text",
         program.LoadString(999, buf, sizeof buf) == 0 && buf[0] == '\0');
  TModule unnamed("", nullptr);
  Report("a module without instance or known name reads the program's strings",
         unnamed.LoadString(10046, buf, sizeof buf) > 0);
}

int boxes = 0;
std::string last_caption, last_text;
int pumps = 0;

}  // namespace

// The program's own handlers, which the platform layer finds among its exports.
extern "C" __declspec(dllexport) int OwlHostMessageBox(void*, const char* text, const char* caption,
                                                       unsigned) {
  ++boxes;
  last_caption = caption;
  last_text = text;
  return 7;
}

extern "C" __declspec(dllexport) int OwlHostPumpMessages(void) { return ++pumps; }

int main() {
  CheckLocks();
  CheckFiles();
  CheckProfile();
  CheckModuleStrings();
  const int result = platform::MessageBox(nullptr, "Erro em abrir arquivo de \xEDndices",
                                          "Mensagem de erro", 0);
  Report("the program's own message box takes the texts as they are",
         result == 7 && boxes == 1 && last_caption == "Mensagem de erro" &&
             last_text == "Erro em abrir arquivo de \xEDndices");
  Report("the program's own pump runs for every yield",
         platform::PumpWaitingMessages() == 1 && platform::PumpWaitingMessages() == 2);
  std::printf("%d failure(s)\n", failures);
  return failures;
}
