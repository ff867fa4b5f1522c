// SPDX-License-Identifier: MIT
#include "message_box.h"

#include <cstdio>

#include "cp1252.h"
#include "host_hooks.h"

namespace platform {

int MessageBox(void* owner, const char* text, const char* caption, unsigned style) {
  if (OwlHostMessageBox != nullptr) return OwlHostMessageBox(owner, text, caption, style);
  std::fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str());
  return kIdOk;
}

}  // namespace platform
