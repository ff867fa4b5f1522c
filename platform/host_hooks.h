// How a calling program stands in for its application object towards the libraries.
//
// The libraries look for two functions in the calling program, bound when they are loaded:
// OwlHostPumpMessages (the application object processing its waiting messages) and
// OwlHostMessageBox (showing a message box). A program gets both by linking the `owlhost`
// library and registering its handlers with the setters below; a program that links nothing of
// the kind has no application object: MsgLoop returns 0 and message boxes go to standard error.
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
OWLHOST_HOOK int OwlHostPumpMessages(void);
OWLHOST_HOOK int OwlHostMessageBox(void* owner, const char* text, const char* caption,
                                   unsigned style);
}

namespace owlhost {

// The pump runs every time a library yields; an empty function removes it.
void SetMessagePump(std::function<int()> pump);

// Replaces the message box; an empty function restores writing to standard error.
void SetMessageBoxHandler(
    std::function<int(void* owner, const char* text, const char* caption, unsigned style)> box);

}  // namespace owlhost

#endif
