// SPDX-License-Identifier: MIT
#include "win32_api.h"

#include "text_conversion.h"

#include <vector>

namespace platform::win32 {

std::wstring WideFromCp1252(const char* text) {
  if (text == nullptr || *text == '\0') return std::wstring();
  const int n = ::MultiByteToWideChar(kCodePage, 0, text, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(kCodePage, 0, text, -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

int Cp1252FromWide(const wchar_t* text, int length, char* buf, int size) {
  if (buf == nullptr || size <= 0) return 0;
  buf[0] = '\0';
  if (text == nullptr || length <= 0) return 0;
  // Code page 1252 has one byte per character, so cutting the UTF-16 text cuts the result.
  if (length > size - 1) length = size - 1;
  const int n = ::WideCharToMultiByte(kCodePage, 0, text, length, buf, size - 1, "?", nullptr);
  buf[n > 0 ? n : 0] = '\0';
  return n > 0 ? n : 0;
}

}  // namespace platform::win32
