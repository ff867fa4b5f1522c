// SPDX-License-Identifier: MIT
// Finding a person in the chart table by key; see person_lookup.h.
#include <fmt/format.h>

#include "engine/practice/person_lookup.h"
#include "engine/text/echo.h"
#include "engine/text/errors.h"
#include "engine/text/text_codec.h"

namespace host {

Person LoadPerson(ChartTable& table, const std::string& key, RecordBlock* block,
                  Unreadable how) {
  std::string k = ToTableKey("key", key);
  if (!table.Seek(k))
    throw InputError(fmt::format("key: '{}' is not in the table '{}'", Escaped(key),
                                 EscapedInFull(table.path())));
  if (table.CurrentDeleted())
    throw InputError(fmt::format("key: '{}' is deleted in '{}' (orbexa table recall {} brings it back)",
                                 Escaped(key), EscapedInFull(table.path()), Escaped(key)));
  RecordBlock b = table.Current();
  if (block) *block = b;
  return FromBlock(b, how);
}

}  // namespace host
