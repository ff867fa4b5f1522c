// SPDX-License-Identifier: MIT
// Any bytes as a place name, with or without qualifiers: a lookup either lists places that
// match the folded name or refuses the text with an InputError; nothing else may happen, and
// every place listed must really match: by its own name, or (a place of 15,000 people or
// more) by an alternate name, when it is found again under its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/atlas/atlas.h"
#include "engine/text/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const host::Atlas atlas(ORBEXA_ATLAS_PATH);
  const std::string query(reinterpret_cast<const char*>(data), size);
  try {
    host::PlaceMatches m = atlas.Find("name", query, 5);
    if (m.places.empty() || m.places.size() > 5 || m.total < m.places.size()) std::abort();
    const std::string name = atlas.Fold("name", query.substr(0, query.find(',')));
    for (const host::Place& p : m.places) {
      if (atlas.Fold("name", p.name).compare(0, name.size(), name) == 0) continue;
      if (p.population < 15000 || atlas.Find("name", p.name, 1).total == 0) std::abort();
    }
  } catch (const host::InputError&) {
  }
  return 0;
}
