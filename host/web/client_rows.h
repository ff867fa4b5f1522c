// SPDX-License-Identifier: MIT
// The rows of the client list, held in memory between requests: reading every record of a large
// table for each page or keystroke of search as you type costs far more than filtering a list.
// The list is read again whenever the table file is not in the state it was read in (another
// program, or this one, changed it), which its stamp tells (device, inode, size and times of
// change; see platform::GetFileStamp).
#ifndef HOST_WEB_CLIENT_ROWS_H
#define HOST_WEB_CLIENT_ROWS_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/practice/chart_table.h"
#include "file_io.h"

namespace host::web {

// A row of the client list (UTF-8 texts, as shown).
struct ClientRow {
  std::string key, name, born, place;
  bool deleted = false;
};

// Every record of a table in key order, deleted ones too, as rows of the list. For search, the
// key, name and place of all rows, folded as `table find` folds them (SearchFolded), lie in one
// buffer, so that a search over many rows reads memory in order. Once read the rows do not
// change: many threads may search one set at once, while a newer set replaces it for later
// requests (see Practice::List).
class ClientRows {
public:
  // Reads the rows of `table` (open for reading, so that its lock keeps writers out while the
  // stamp is taken and the records are read); no rows for a default table not made yet.
  explicit ClientRows(ChartTable& table);

  // Whether these rows are still those of `table` (open for reading): its file's stamp is the
  // one they were read at and that stamp was settled (no later write can give the file the
  // same one).
  bool Current(ChartTable& table) const;
  // The same, from the stamp of the table file as it is now (taken without the table open).
  bool Current(const platform::FileStamp& now) const;
  // Whether rows read from `table` now could be kept (its file's stamp is settled).
  static bool Keepable(ChartTable& table);

  size_t size() const { return entries_.size(); }
  // Row `i` as shown (made from its record when asked: a page shows few rows).
  ClientRow row(size_t i) const;
  bool deleted(size_t i) const { return entries_[i].deleted; }
  size_t deleted_count() const { return deleted_count_; }
  // True when row `i` matches the folded search text `wanted` (SearchFolded): its key begins
  // with it, or its name or its place holds it. Every row matches an empty text.
  bool Matches(size_t i, const std::string& wanted) const;

  // The row of the record whose key is `key` (code page 1252, upper case), compared as the
  // table compares keys (ComparedKey); size() when there is none.
  size_t Find(const std::string& key) const;
  const RecordBlock& record(size_t i) const { return records_[i]; }

private:
  struct Entry {
    uint32_t key, name, place, end;  // offsets of the folded texts in folded_
    bool deleted;
  };
  std::vector<RecordBlock> records_;
  std::vector<Entry> entries_;
  std::string folded_;
  std::unordered_map<std::string, uint32_t> by_key_;  // ComparedKey of each record: its row
  size_t deleted_count_ = 0;
  platform::FileStamp stamp_;
  bool reusable_ = false;
};

}  // namespace host::web

#endif
