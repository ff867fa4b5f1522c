// SPDX-License-Identifier: MIT
// Finding people in the chart table by a text: the beginning of the key, or the beginning of a
// word of the name, the place or the notes, accents and case folded (`sao` finds São Paulo).
#ifndef HOST_PERSON_SEARCH_H
#define HOST_PERSON_SEARCH_H

#include <string>
#include <vector>

#include "engine/model/chart_record.h"

namespace host {

// `text` (UTF-8) folded as the search compares it (SearchFolded). InputError naming "text" when
// nothing but blanks is left.
std::string SearchText(const std::string& text);

// The fields of `p` that `folded` (a SearchText) matches, in the order key, name, place, notes;
// empty when none does.
std::vector<std::string> MatchedFields(const Person& p, const std::string& folded);

}  // namespace host

#endif
