// SPDX-License-Identifier: MIT
// The program's module object and its string table; see host_module.h.
#include "engine/practice/host_module.h"

#include "cp1252.h"
#include "host_hooks.h"

namespace host {
namespace {
std::string& LastMessage() {
  static std::string message;
  return message;
}
}  // namespace

TModule* HostModule() {
  static TModule module = [] {
    TModule m("orbexa");
    m.SetString(kStrTableError, "Chart table error");
    m.SetString(kStrTableNotCreated, "The chart table could not be created.");
    m.SetString(kStrTableNotOpened, "The chart table could not be opened.");
    m.SetString(kStrIndexNotOpened, "The chart table or its index could not be opened.");
    return m;
  }();
  return &module;
}

void CaptureTableMessages() {
  owlhost::SetMessageBoxHandler([](void*, const char* text, const char* caption, unsigned) {
    LastMessage() = platform::Cp1252ToUtf8(caption) + ": " + platform::Cp1252ToUtf8(text);
    return 1;  // the OK button
  });
}

std::string TakeTableMessage() {
  std::string m;
  m.swap(LastMessage());
  return m;
}

}  // namespace host
