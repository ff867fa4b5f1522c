// SPDX-License-Identifier: MIT
// Conversion between Windows code page 1252 (the texts of the libraries) and UTF-8.
#ifndef PLATFORM_CP1252_H
#define PLATFORM_CP1252_H

#include <string>

namespace platform {

// Code page 1252 to UTF-8; the five bytes the code page leaves undefined become U+FFFD.
std::string Cp1252ToUtf8(const char* text);

// UTF-8 to code page 1252. Returns false (and leaves *out unspecified) when the text is not
// valid UTF-8 or holds a character that the code page cannot hold; *bad then names the first
// such character as UTF-8 text.
bool Utf8ToCp1252(const std::string& text, std::string* out, std::string* bad);

}  // namespace platform

#endif
