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
// buffer, so that a search over many rows reads memory in order.
class ClientRows {
public:
  // Reads the rows of `table`, or keeps those read last when the table file's stamp is the one
  // they were read at and that stamp was settled (no later write can give the file the same
  // one). `table` is open for reading, so that its lock keeps writers out while the stamp is
  // taken and the records are read.
  void Load(ChartTable& table);

  size_t size() const { return entries_.size(); }
  // Row `i` as shown (made from its record when asked: a page shows few rows).
  ClientRow row(size_t i) const;
  bool deleted(size_t i) const { return entries_[i].deleted; }
  // True when row `i` matches the folded search text `wanted` (SearchFolded): its key begins
  // with it, or its name or its place holds it. Every row matches an empty text.
  bool Matches(size_t i, const std::string& wanted) const;

  // Drops the rows.
  void Forget();

private:
  struct Entry {
    uint32_t key, name, place, end;  // offsets of the folded texts in folded_
    bool deleted;
  };
  std::vector<RecordBlock> records_;
  std::vector<Entry> entries_;
  std::string folded_;
  platform::FileStamp stamp_;
  bool reusable_ = false;
};

}  // namespace host::web

#endif
