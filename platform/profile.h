// SPDX-License-Identifier: MIT
// The profile file (WIN.INI) with Windows semantics: section and key names compared without
// case, the first match wins, a missing file reads as empty, and a write keeps every other line
// and replaces the file atomically.
//
// A write holds an exclusive lock on the file from reading it to renaming the new text into
// place, so writers in other processes and threads wait and then read what it wrote. Every line
// it does not change keeps its bytes and its own end (CR LF or LF). When the path is a symbolic
// link (or a chain of them), the file it points to is replaced and the link stays.
//
// The file is $WININI when that is set, else $XDG_CONFIG_HOME/win.ini, else ~/.config/win.ini.
#ifndef PLATFORM_PROFILE_H
#define PLATFORM_PROFILE_H

#include <string>

namespace platform {

// Path of the profile file in use.
std::string ProfilePath();

// The integer value of `key` in `section`: the leading decimal number of the value text (an
// optional sign, then digits; 0 when the text does not start with one), or `def` when the key
// is missing.
int GetProfileInt(const char* section, const char* key, int def);

// Copies the value of `key` in `section` (or `def` when the key is missing) into `buf`, cut to
// size - 1 characters, and returns the number of characters copied.
int GetProfileString(const char* section, const char* key, const char* def, char* buf, int size);

// Sets `key` in `section` to `value`, adding the section or the key when missing (an added line
// ends like the file's first line, LF in a new file). A null value removes the key; a null key
// removes the whole section. Returns false when the file could not be read or written or the
// path is a loop of links (the old file is then left as it was); a missing file is created.
bool WriteProfileString(const char* section, const char* key, const char* value);

}  // namespace platform

#endif
