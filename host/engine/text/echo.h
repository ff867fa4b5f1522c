// SPDX-License-Identifier: MIT
// Values from outside as the program's messages show them: always on one line, never driving
// the terminal. Every message that echoes what a user typed or a file held passes the value
// through Escaped (paths, which must stay whole, through EscapedInFull); main passes each whole
// message through EscapedInFull before printing it, for the texts of the libraries it uses. The
// text that commands print for a reader (listings, charts) passes through EscapedLines, by the
// same rule.
#ifndef HOST_ECHO_H
#define HOST_ECHO_H

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Values longer than this many bytes are cut when echoed (a 50,000-byte field would otherwise
// fill the screen with one message).
inline constexpr size_t kEchoedBytes = 120;

// `value` with every byte that could break the line or reach the terminal as a command shown
// as an escape: newline, tab and carriage return as \n, \t, \r; the other control bytes
// (0x00 to 0x1F, 0x7F) and bytes that are not UTF-8 as \xNN (two lower-case hex digits); the
// C1 control characters U+0080 to U+009F and the bidirectional embeddings, overrides and
// isolates U+202A to U+202E and U+2066 to U+2069 (which would reorder what follows them on the
// line) as \u0080 to \u009f, \u202a ... Printable text, including every
// other non-ASCII character, stays as it is, and so do backslashes (so escaping an escaped
// text changes nothing). A value longer than kEchoedBytes is cut after that many bytes (at a
// character boundary) and ends in "...". The caller adds the quotes: "--lon: '{}' is ...".
std::string Escaped(std::string_view value);

// `text` escaped the same way but never cut: paths, and whole messages.
std::string EscapedInFull(std::string_view message);

// Given:   `text`, the lines of a listing or report for the terminal, each ended by a line
//          feed; the record texts in it (names, places, notes) as they stand.
// Returns: `text` escaped as Escaped does, never cut, with its line feeds kept as line feeds:
//          a record's text that holds an escape sequence or a bidirectional override shows it
//          as \x1b[31m or \u202e instead of recolouring or reordering the terminal.
std::string EscapedLines(std::string_view text);

}  // namespace host

#endif
