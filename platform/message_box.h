// SPDX-License-Identifier: MIT
// Message boxes of the libraries. The calling program may replace the handler (see
// host_hooks.h); by default caption and text go to standard error, converted from code page
// 1252 to UTF-8, and the result is IDOK.
#ifndef PLATFORM_MESSAGE_BOX_H
#define PLATFORM_MESSAGE_BOX_H

namespace platform {

constexpr int kIdOk = 1;

// Shows a message box; texts are code page 1252. Returns the button pressed.
int MessageBox(void* owner, const char* text, const char* caption, unsigned style);

}  // namespace platform

#endif
