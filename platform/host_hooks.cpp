// SPDX-License-Identifier: MIT
// The calling program's side of host_hooks.h. Linked into programs, never into the libraries.
#include "host_hooks.h"

#include <cstdio>
#include <utility>

#include "cp1252.h"
#include "message_box.h"

namespace {
std::function<int()>& Pump() {
  static std::function<int()> pump;
  return pump;
}
std::function<int(void*, const char*, const char*, unsigned)>& Box() {
  static std::function<int(void*, const char*, const char*, unsigned)> box;
  return box;
}
}  // namespace

extern "C" int OwlHostPumpMessages(void) { return Pump() ? Pump()() : 0; }

extern "C" int OwlHostMessageBox(void* owner, const char* text, const char* caption,
                                 unsigned style) {
  if (Box()) return Box()(owner, text, caption, style);
  std::fprintf(stderr, "%s: %s\n", platform::Cp1252ToUtf8(caption).c_str(),
               platform::Cp1252ToUtf8(text).c_str());
  return platform::kIdOk;
}

namespace owlhost {
void SetMessagePump(std::function<int()> pump) { Pump() = std::move(pump); }
void SetMessageBoxHandler(std::function<int(void*, const char*, const char*, unsigned)> box) {
  Box() = std::move(box);
}
}  // namespace owlhost
