// The client list held in memory; see client_rows.h.
#include "client_rows.h"

#include "../birth_data.h"
#include "../errors.h"
#include "../text_codec.h"
#include "ledrix.h"

namespace host::web {
namespace {

// A code page 1252 text as the search compares it: upper case, accents folded.
std::string Folded(std::string cp1252) {
  cp1252 = UpperCp1252(cp1252);
  packaccent(cp1252.data());
  return cp1252;
}

template <size_t N>
std::string Slot(const char (&slot)[N]) {
  size_t n = 0;
  while (n < N && slot[n] != '\0') ++n;
  return std::string(slot, n);
}

ClientRow RowOf(const RecordBlock& b, bool deleted) {
  ClientRow row;
  row.deleted = deleted;
  row.key = FromTableText(b.key, sizeof b.key);
  try {
    Person p = FromBlock(b);
    row.name = p.name;
    row.born = ShowDate(p.date) + " " + ShowTime(p.time);
    row.place = p.place + (p.country.empty() ? "" : " (" + p.country + ")");
  } catch (const InputError& e) {
    row.name = FromTableText(b.name, sizeof b.name);
    row.born = e.what();
  }
  return row;
}

// The stamp of the table file as it is now, or one that is never reused.
platform::FileStamp StampOf(const std::string& path) {
  platform::FileStamp stamp;
  const int handle = platform::OpenForReading(path.c_str());
  if (handle == platform::kNoFile) return stamp;
  if (!platform::GetFileStamp(handle, &stamp)) stamp.settled = false;
  platform::CloseFile(handle);
  return stamp;
}

}  // namespace

std::string FoldedSearch(const std::string& utf8) { return Folded(ToTableText("search", utf8, 40)); }

bool Matches(const ListedClient& c, const std::string& wanted) {
  return wanted.empty() || c.key.rfind(wanted, 0) == 0 || c.name.find(wanted) != std::string::npos ||
         c.place.find(wanted) != std::string::npos;
}

const std::vector<ListedClient>& ClientRows::Of(ChartTable& table) {
  if (table.ledrix() == nullptr) {  // a default table not made yet
    Forget();
    return rows_;
  }
  // The locks are the open file's own, so another handle on the table can be opened and closed
  // here without giving up the reader's lock.
  const platform::FileStamp now = StampOf(table.path());
  if (reusable_ && platform::SameStamp(now, stamp_)) return rows_;
  rows_.clear();
  rows_.reserve(static_cast<size_t>(table.Count()));
  table.ForEach([&](const RecordBlock& b, bool deleted) {
    ListedClient c;
    c.row = RowOf(b, deleted);
    c.key = Folded(Slot(b.key));
    c.name = Folded(Slot(b.name));
    c.place = Folded(Slot(b.place));
    rows_.push_back(std::move(c));
  });
  rows_.shrink_to_fit();
  stamp_ = now;
  reusable_ = now.settled;
  return rows_;
}

void ClientRows::Forget() {
  rows_.clear();
  rows_.shrink_to_fit();
  reusable_ = false;
}

}  // namespace host::web
