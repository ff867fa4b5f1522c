// SPDX-License-Identifier: MIT
// The chart table: a dBase III table whose fields are the record block of the chart record,
// with the table library's index on the key beside it (same name, extension .lix).
//
// Every command holds the table for its whole run: readers share it, a writer has it alone, so
// that what a command looked up is still so when it changes the table. Readers open the files
// for reading only and leave them as they were (bytes and modification times); a command that
// is refused (exit 2) changes nothing on disk.
#ifndef HOST_CHART_TABLE_H
#define HOST_CHART_TABLE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/chart_record.h"
#include "file_io.h"
#include "ledrix.h"
#include "engine/practice/progress.h"
#include "engine/practice/table_code_page.h"

namespace host {

// Where the table is: the path the user gave, or the default one.
struct TablePath {
  std::string path;  // absolute
  bool is_default = false;
};

// $XDG_DATA_HOME/orbexa/charts.dbf, else ~/.local/share/orbexa/charts.dbf.
std::string DefaultTablePath();
// The index file that goes with a table file.
std::string IndexPathFor(const std::string& table_path);
// The table file a path names: symbolic links resolved (of the file when it exists, else of
// its folder), so that the index goes beside the real table.
std::string ResolvedTablePath(const std::string& path);

// What a command does with the table.
enum class Access {
  kRead,    // a missing default table reads as empty, and is not made
  kWrite,   // changes records that must exist: a missing table is an InputError
  kCreate,  // adds records: a missing default table is made
};

// The two files of the table as the table library can be given them: short paths (through the
// folder, held open) when the real ones do not fit the library's 80 bytes.
class LibraryPaths {
 public:
  explicit LibraryPaths(const std::string& table_path);
  const std::string& table() const { return table_; }
  const std::string& index() const { return index_; }

 private:
  std::unique_ptr<platform::FolderAnchor> folder_;
  std::string table_, index_;
};

// Why the first `available` bytes of a file are not the header of a chart table in our layout
// (version, header and record length, the fields and their order); empty when they are. The
// record count is not looked at.
std::string ChartLayoutProblem(const uint8_t* header, size_t available);

// The form in which the table compares keys: `key` (code page 1252, upper case) padded to the
// key field's length, its accents folded as the index folds them. Two keys name the same record
// when their forms are equal (ChartTable::Seek).
std::string ComparedKey(const std::string& key);

// The field list of the chart table (ended by the terminator element) and its key (field 1).
std::vector<FIELD> ChartTableFields();
extern const char kChartTableKey[2];

class ChartTable {
public:
  // Opens the table. A missing table the user named is an InputError, and so is a file that is
  // not a chart table; a missing default table is handled as `mode` says. A table that cannot
  // be read (or written, for kWrite and kCreate) is a MachineError naming the system's reason,
  // and so is a damaged table (`orbexa table repair` mends it). A missing or stale index is
  // rebuilt before the first change; until then, and for readers, a private copy serves.
  ChartTable(const TablePath& where, Access mode);
  ~ChartTable();
  ChartTable(const ChartTable&) = delete;
  ChartTable& operator=(const ChartTable&) = delete;

  // Creates a new, empty table with its index (InputError when the file exists).
  static void Create(const std::string& path);
  // Whether the table file exists, and for one that does not, a MachineError with the
  // system's reason when it could not be made (a folder on the way that cannot be written).
  static bool Exists(const std::string& path);
  static void CheckCreatable(const std::string& path);

  const std::string& path() const { return path_; }
  int32_t Count();

  // Positions on the record whose key (accents folded) is `key` (code page 1252, upper case).
  bool Seek(const std::string& key);
  // Every record in key order, one at a time (memory does not grow with the table).
  void ForEach(const std::function<void(const RecordBlock&, bool deleted)>& fn);
  // The records whose key begins with `prefix` (code page 1252, upper case; compared as the
  // index compares keys, accents folded), in key order, found through the index: a look-up
  // and the records found, whatever the size of the table.
  void ForEachWithKeyPrefix(const std::string& prefix,
                            const std::function<void(const RecordBlock&, bool deleted)>& fn);
  // The records that `wanted` takes, in key order, for a search that takes few: they are found
  // by one pass through the records in their own order (the file read from start to end, far
  // cheaper than the jumps of a walk in key order), and only they are then read in key order,
  // through the index, and given to `fn`. When more than kMostWanted are taken, or the table
  // changed between the passes (the second does not find exactly the records of the first),
  // it is ForEach(fn) instead: `fn` must skip the records `wanted` does not take itself (it is
  // the walk's filter; `wanted` only spares it the others). `wanted` may be called more than
  // once on a record. Memory: at most kMostWanted keys and positions.
  static constexpr size_t kMostWanted = 16384;
  void ForEachWanted(const std::function<bool(const RecordBlock&, bool deleted)>& wanted,
                     const std::function<void(const RecordBlock&, bool deleted)>& fn);

  // The current record, its texts in code page 1252 whatever page the table is in.
  RecordBlock Current();
  bool CurrentDeleted();
  // The changes; each throws MachineError naming the system's reason when it fails (the table
  // is then as it was before the call).
  void Rewrite(const RecordBlock& b, bool key_changed);
  void Append(const RecordBlock& b);
  // Appends many records in one call, all or none: on failure (MachineError) the table and its
  // index are as they were. `progress` (may be null) shows the appending.
  void AppendMany(const std::vector<RecordBlock>& blocks, Progress* progress);
  void AppendMany(const RecordBlock* blocks, size_t count, Progress* progress);
  void MarkDeleted(bool deleted);
  void Pack();
  void Reindex();

  // The open library object (with the index on the key attached); null for a missing default
  // table opened for reading.
  TLedrix* ledrix() { return db_.get(); }

private:
  // Creates the table with its index: true; false when another program has made the table
  // (just now). MachineError naming the system's reason when it cannot be made (nothing of
  // it is left).
  static bool CreateFiles(const std::string& resolved_path);
  void OpenLibrary();
  void UsePrivateIndex();
  void UseRealIndex();
  void Close();
  void PutBackEndOfFile();
  [[noreturn]] void Failed(const std::string& what);

  std::string path_, index_;
  Access mode_;
  platform::File held_;  // the table file this command holds (shared or alone)
  std::unique_ptr<LibraryPaths> names_;
  std::string private_dir_;  // a folder of our own holding the private index, when in use
  std::unique_ptr<TLedrix> db_;
  // A table another program wrote: the page of its texts, and whether its records end with
  // the end-of-file byte 0x1A (put back after a change, for the programs that expect it).
  TableCodePage page_ = TableCodePage::Of(0, "");
  bool eof_marker_ = false;
  std::string lossy_;  // fields of the current record with characters code page 1252 lacks
  RecordBlock lossy_block_{};  // that record as Current() gave it
};

// A chart table of the program's own, in a private temporary folder, holding `blocks` (in the
// order given, with their index); removed with its folder when dropped. For the library's calls
// that read the records of a table by themselves. MachineError when it cannot be made.
class ScratchTable {
public:
  explicit ScratchTable(const std::vector<RecordBlock>& blocks);
  ~ScratchTable();
  ScratchTable(const ScratchTable&) = delete;
  ScratchTable& operator=(const ScratchTable&) = delete;
  ChartTable& table() { return *table_; }

private:
  std::string dir_;
  std::unique_ptr<ChartTable> table_;
};

}  // namespace host

#endif
