// SPDX-License-Identifier: MIT
// Texts between the terminal (UTF-8) and the chart table (code page 1252, fixed widths).
#ifndef HOST_TEXT_CODEC_H
#define HOST_TEXT_CODEC_H

#include <cstddef>
#include <string>

namespace host {

// UTF-8 to code page 1252, at most `width` characters. Throws InputError naming `field` and
// the text (escaped, see echo.h) when the text is not UTF-8 ("name: 'Jos\xe9' is not UTF-8",
// strictly: no overlong forms, surrogates or stray bytes), holds a character the code page
// cannot hold, holds a control character, or is longer than `width`.
std::string ToTableText(const std::string& field, const std::string& utf8, size_t width);

// A fixed-width code page 1252 text (up to `size` bytes or the first zero byte) as UTF-8,
// without the blanks that pad it on the right.
std::string FromTableText(const char* text, size_t size);

// A chart key: 1 to 16 characters, no blanks, in upper case (so that ana and ANA are the same
// person), code page 1252. Throws InputError naming `field`.
std::string ToTableKey(const std::string& field, const std::string& utf8);

// Upper case of a code page 1252 text (ASCII letters and the accented letters of the page).
std::string UpperCp1252(const std::string& text);

}  // namespace host

#endif
