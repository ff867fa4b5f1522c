// Finding a person in the chart table by key; see commands.h.
#include <fmt/format.h>

#include "commands.h"
#include "echo.h"
#include "errors.h"
#include "text_codec.h"

namespace host {

Person LoadPerson(ChartTable& table, const std::string& key, RecordBlock* block) {
  std::string k = ToTableKey("key", key);
  if (!table.Seek(k))
    throw InputError(fmt::format("key: '{}' is not in the table '{}'", Escaped(key),
                                 EscapedInFull(table.path())));
  if (table.CurrentDeleted())
    throw InputError(fmt::format("key: '{}' is deleted in '{}' (orbexa table recall {} brings it back)",
                                 Escaped(key), EscapedInFull(table.path()), Escaped(key)));
  RecordBlock b = table.Current();
  if (block) *block = b;
  return FromBlock(b);
}

std::string PersonTitle(const Person& p) {
  if (!p.name.empty() && !p.key.empty()) return fmt::format("{} ({})", p.name, p.key);
  if (!p.name.empty()) return p.name;
  if (!p.key.empty()) return p.key;
  return "Natal chart";
}

}  // namespace host
