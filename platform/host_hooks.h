// SPDX-License-Identifier: MIT
// How a calling program stands in for its application object towards the libraries.
//
// The libraries look for two functions in the calling program, bound when they are loaded:
// OwlHostPumpMessages (the application object processing its waiting messages) and
// OwlHostMessageBox (showing a message box). A program gets both by linking the `owlhost`
// library and registering its handlers with the setters below; a program that links nothing of
// the kind has no application object: MsgLoop returns 0 and message boxes go to standard error.
// The handlers run on whichever thread calls into the libraries; the setters are not meant to
// race with such calls (register the handlers before the libraries are used, and make them
// safe to call from every thread that calculates). Installed with the libraries (owlhost.pc).
#ifndef PLATFORM_HOST_HOOKS_H
#define PLATFORM_HOST_HOOKS_H

#include <functional>

#if defined(_WIN32)
// On Windows the program exports them and the libraries look them up in the program's module.
#define OWLHOST_HOOK __declspec(dllexport)
#else
#define OWLHOST_HOOK __attribute__((weak))
#endif

extern "C" {
// What the libraries call: the registered pump's result, or 0 without one.
OWLHOST_HOOK int OwlHostPumpMessages(void);
// What the libraries call: the registered box's result; without one, "caption: text" (code
// page 1252 converted to UTF-8) on standard error, and 1 (OK).
OWLHOST_HOOK int OwlHostMessageBox(void* owner, const char* text, const char* caption,
                                   unsigned style);
}

namespace owlhost {

// The pump runs every time a library yields (MsgLoop, which returns the pump's result): it
// handles what is waiting and returns at once, never waiting itself. An empty function removes
// it.
void SetMessagePump(std::function<int()> pump);

// Replaces the message box. The handler gets the owner window (null from the libraries), text
// and caption (code page 1252) and the style bits, and returns the button pressed (1 for OK).
// An empty function restores writing to standard error.
void SetMessageBoxHandler(
    std::function<int(void* owner, const char* text, const char* caption, unsigned style)> box);

}  // namespace owlhost

#endif
