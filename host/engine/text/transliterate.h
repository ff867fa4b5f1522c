// SPDX-License-Identifier: MIT
// Latin letters with marks as their plain letters: for storing names the table's code page
// cannot hold (Polish ł, Turkish ş and ı, Romanian ț, Vietnamese ư ...) and for searching
// without regard to accents and case.
//
// One table holds the nearest plain letters of the accented Latin letters (Latin-1, Latin
// Extended-A, the common letters of Latin Extended-B and Latin Extended Additional): ł is l,
// ı is i, İ is I, ß is ss, æ is ae, þ is th. Combining marks (U+0300 to U+036F, text in
// decomposed form) have no letter of their own and go. A few typographic signs the code page
// lacks become their plain forms (hyphens to -, primes to ' and ", thin spaces to a blank).
// Every other character (Greek, Cyrillic, ...) has no entry and stays as it is.
#ifndef HOST_TRANSLITERATE_H
#define HOST_TRANSLITERATE_H

#include <string>
#include <string_view>

namespace host {

// `utf8` with every character that code page 1252 cannot hold replaced by its entry of the
// table; characters the code page holds (é, ñ, ß, š, œ) stay. Characters without an entry
// stay too (the caller's conversion then refuses them by name). Bytes that are not UTF-8 are
// copied unchanged. Returns true when anything was replaced.
bool TransliterateForTable(std::string_view utf8, std::string* out);

// `utf8` as searches compare it: every character with an entry replaced by it (é and ł
// alike), combining marks dropped, then ASCII letters in lower case. Characters without an
// entry and bytes that are not UTF-8 are kept as they are, so different texts stay different.
std::string SearchFolded(std::string_view utf8);

}  // namespace host

#endif
