// SPDX-License-Identifier: MIT
// Message boxes on Windows: the calling program's own handler when it exports one (see
// host_hooks.h), else the Windows message box, with the code page 1252 texts shown as they are.
#include "win32_api.h"

#include "message_box.h"
#include "text_conversion.h"

namespace platform {

int MessageBox(void* owner, const char* text, const char* caption, unsigned style) {
  using Hook = int (*)(void*, const char*, const char*, unsigned);
  if (auto hook = reinterpret_cast<Hook>(win32::ProgramHook("OwlHostMessageBox")))
    return hook(owner, text, caption, style);
  const std::wstring wide_text = win32::WideFromCp1252(text);
  const std::wstring wide_caption = win32::WideFromCp1252(caption);
  return ::MessageBoxW(static_cast<HWND>(owner), wide_text.c_str(), wide_caption.c_str(), style);
}

}  // namespace platform
