// SPDX-License-Identifier: MIT
// Code page 1252 texts to and from the UTF-16 of the Windows wide calls, so that what the
// libraries show and load does not depend on the machine's ANSI code page.
#ifndef PLATFORM_WIN32_TEXT_CONVERSION_H
#define PLATFORM_WIN32_TEXT_CONVERSION_H

#include <string>

namespace platform::win32 {

constexpr unsigned kCodePage = 1252;

std::wstring WideFromCp1252(const char* text);

// Converts `length` UTF-16 units into `buf` (size bytes with the terminator; longer texts are
// cut); returns the number of bytes copied. Characters the code page lacks become '?'.
int Cp1252FromWide(const wchar_t* text, int length, char* buf, int size);

}  // namespace platform::win32

#endif
