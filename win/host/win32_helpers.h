// SPDX-License-Identifier: MIT
// The Windows calls of the test host. Kept apart from the library headers: <windows.h> and the
// calculation library's interface both declare `INT`, so no file can include both.
#ifndef WIN_HOST_WIN32_HELPERS_H
#define WIN_HOST_WIN32_HELPERS_H

#include <string>

namespace winhost {

// This program's instance handle and command line, for its module object.
void* ProgramInstance();
const char* ProgramCommandLine();

// UTF-8 for printing a code page 1252 text, and a UTF-16 text.
std::string Utf8FromCp1252(const char* text);
std::string Utf8FromWide(const std::wstring& text);
std::wstring WideFromCp1252(const char* text);

// The "FileDescription" of the version record of the loaded module `name`, or what is missing.
std::string FileDescription(const char* name);

// String `id` of the loaded module `name`, as UTF-16.
std::wstring ModuleString(const char* name, unsigned id);

bool MakeFolder(const char* path);

// A window that counts the WM_APP messages dispatched to it.
class CountingWindow {
 public:
  CountingWindow();
  ~CountingWindow();
  CountingWindow(const CountingWindow&) = delete;
  CountingWindow& operator=(const CountingWindow&) = delete;

  bool Valid() const { return window_ != nullptr; }
  void Post(int count);  // posts `count` WM_APP messages
  int Dispatched() const;
  void Reset();

 private:
  void* window_ = nullptr;
};

// Drops every message waiting for this thread.
void DrainMessages();

// Milliseconds since some fixed moment.
unsigned long Ticks();

void PostQuit(int code);
// True when a quit request waits; *code receives its code.
bool TakeQuit(int* code);

}  // namespace winhost

#endif
