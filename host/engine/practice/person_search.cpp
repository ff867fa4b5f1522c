// SPDX-License-Identifier: MIT
// See person_search.h.
#include "engine/practice/person_search.h"

#include <cctype>
#include <utility>

#include "engine/text/errors.h"
#include "engine/text/transliterate.h"

namespace host {
namespace {

// Whether `text` holds `word` at the beginning of one of its words (both folded).
bool HasWordStartingWith(const std::string& text, const std::string& word) {
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const unsigned char before = at == 0 ? ' ' : static_cast<unsigned char>(text[at - 1]);
    if (!std::isalnum(before) && before < 0x80) return true;
  }
  return false;
}

}  // namespace

std::string SearchText(const std::string& text) {
  std::string folded = SearchFolded(text);
  if (folded.find_first_not_of(' ') == std::string::npos)
    throw InputError("text: empty (give the beginning of a key, a name, a place or a word of the notes)");
  return folded;
}

std::vector<std::string> MatchedFields(const Person& p, const std::string& folded) {
  std::vector<std::string> matched;
  if (SearchFolded(p.key).compare(0, folded.size(), folded) == 0) matched.push_back("key");
  const std::pair<const char*, const std::string*> words[] = {
      {"name", &p.name}, {"place", &p.place}, {"notes", &p.notes}};
  for (const auto& [field, value] : words)
    if (HasWordStartingWith(SearchFolded(*value), folded)) matched.push_back(field);
  return matched;
}

}  // namespace host
