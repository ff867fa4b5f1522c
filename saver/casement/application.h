// SPDX-License-Identifier: MIT
// The application object: the program's module, command line, main window and message loop
// with its idle hook. One application per program.
#ifndef SAVER_CASEMENT_APPLICATION_H
#define SAVER_CASEMENT_APPLICATION_H

#include <cstdint>
#include <string>

#include "messages.h"
#include "module.h"
#include "window.h"

namespace casement {

class TApplication {
 public:
  // `cmd_line` is the command-line tail: the arguments after the program name, as one text.
  TApplication(const char* name, TProgramModule& module, std::string cmd_line);
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Initialises the instance (InitMainWindow, then the main window is created and shown), runs
  // the message loop until the main window closes, deletes the main window, returns Status.
  // Without a main window the status becomes -1 and nothing runs.
  virtual int16_t Run();
  virtual void InitMainWindow() {}
  // Called by the loop whenever no message waits; true to be called again without waiting.
  virtual bool IdleAction(long idle_count);
  // When the idle hook asked to be called again: how many milliseconds the loop may wait for a
  // message before that call (0: none). Lets a hook that acts at set times sleep in between.
  virtual uint32_t IdleWait() { return 0; }

  const std::string& GetName() const { return name_; }
  TProgramModule& GetModule() { return module_; }
  const std::string& GetCmdLine() const { return cmd_line_; }
  TWindow* GetMainWindow() const { return main_window_; }
  // The application owns the main window from here on and deletes it after the loop.
  void SetMainWindow(TWindow* w) { main_window_ = w; }
  void PostQuitMessage(int16_t status);
  bool QuitPosted() const { return quit_; }

  // Handles what waits (native events, a close signal, then posted messages) without
  // waiting; true when a posted message was handled.
  bool HandleWaitingMessages();
  // Waits at most `ms` milliseconds (or without end for -1) for a native event.
  void WaitForMessage(int ms);

  int16_t Status = 0;

 protected:
  void MessageLoop();

 private:
  std::string name_;
  TProgramModule& module_;
  std::string cmd_line_;
  TWindow* main_window_ = nullptr;
  bool quit_ = false;
};

// The program's application object (null before one is made).
TApplication* GetApplicationObject();

// The posted-message queue.
void PostToQueue(THandle target, const TMsg& msg);
// Handles every message posted so far; returns how many there were.
int DispatchPostedMessages();

}  // namespace casement

#endif
