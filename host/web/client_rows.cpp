// SPDX-License-Identifier: MIT
// The client list held in memory; see client_rows.h.
#include "web/client_rows.h"

#include <cstring>
#include <string_view>

#include "engine/model/birth_data.h"
#include "engine/text/errors.h"
#include "engine/text/text_codec.h"
#include "engine/text/transliterate.h"

namespace host::web {
namespace {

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

// The stamp of the open table's file as it is now, or one that is never reused.
platform::FileStamp StampOf(TLedrix& table) {
  platform::FileStamp stamp;
  if (!platform::GetFileStamp(table.hdbf, &stamp)) stamp.settled = false;
  return stamp;
}

}  // namespace

bool ClientRows::Matches(size_t i, const std::string& wanted) const {
  if (wanted.empty()) return true;
  const Entry& e = entries_[i];
  const std::string_view all(folded_);
  return all.substr(e.key, e.name - e.key).substr(0, wanted.size()) == wanted ||
         all.substr(e.name, e.place - e.name).find(wanted) != std::string_view::npos ||
         all.substr(e.place, e.end - e.place).find(wanted) != std::string_view::npos;
}

bool ClientRows::Current(ChartTable& table) const {
  if (table.ledrix() == nullptr) return records_.empty();  // a default table not made yet
  return Current(StampOf(*table.ledrix()));
}

bool ClientRows::Current(const platform::FileStamp& now) const {
  return reusable_ && platform::SameStamp(now, stamp_);
}

bool ClientRows::Keepable(ChartTable& table) {
  return table.ledrix() == nullptr || StampOf(*table.ledrix()).settled;
}

size_t ClientRows::Find(const std::string& key) const {
  auto it = by_key_.find(ComparedKey(key));
  return it == by_key_.end() ? records_.size() : it->second;
}

ClientRows::ClientRows(ChartTable& table) {
  if (table.ledrix() == nullptr) return;  // a default table not made yet
  const platform::FileStamp now = StampOf(*table.ledrix());
  const size_t count = static_cast<size_t>(table.Count());
  records_.reserve(count);
  entries_.reserve(count);
  by_key_.reserve(count);
  table.ForEach([&](const RecordBlock& b, bool deleted) {
    // The first of keys that compare equal is the one the table's seek finds.
    by_key_.emplace(ComparedKey(std::string(b.key, strnlen(b.key, sizeof b.key))),
                    static_cast<uint32_t>(records_.size()));
    records_.push_back(b);
    Entry e;
    e.deleted = deleted;
    deleted_count_ += deleted ? 1 : 0;
    e.key = static_cast<uint32_t>(folded_.size());
    folded_ += SearchFolded(FromTableText(b.key, sizeof b.key));
    e.name = static_cast<uint32_t>(folded_.size());
    folded_ += SearchFolded(FromTableText(b.name, sizeof b.name));
    e.place = static_cast<uint32_t>(folded_.size());
    folded_ += SearchFolded(FromTableText(b.place, sizeof b.place));
    e.end = static_cast<uint32_t>(folded_.size());
    entries_.push_back(e);
  });
  stamp_ = now;
  reusable_ = now.settled;
}

ClientRow ClientRows::row(size_t i) const { return RowOf(records_[i], entries_[i].deleted); }

}  // namespace host::web
