// SPDX-License-Identifier: MIT
// Strict UTF-8 decoding of texts from outside (flags, files, the terminal).
#ifndef HOST_UTF8_H
#define HOST_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// The code point of the UTF-8 sequence at `*at` (which must be < text.size()), advancing `*at`
// past it. Returns -1 and leaves `*at` alone when the bytes there are not UTF-8: a stray
// continuation byte, a sequence cut short or broken by a byte that is not a continuation, an
// overlong form, a surrogate (U+D800 to U+DFFF) or a value beyond U+10FFFF.
int32_t NextCodePoint(std::string_view text, size_t* at);

// True when the whole text is UTF-8 by the rule above (an empty text is).
bool IsUtf8(std::string_view text);

// Appends the UTF-8 form of code point `cp` (0 to U+10FFFF, not a surrogate) to `*out`.
void AppendUtf8(int32_t cp, std::string* out);

}  // namespace host

#endif
