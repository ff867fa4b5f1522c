// The chart table: a dBase III table whose fields are the record block of the chart record,
// with the table library's index on the key beside it (same name, extension .lix).
#ifndef HOST_CHART_TABLE_H
#define HOST_CHART_TABLE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart_record.h"
#include "ledrix.h"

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

// What a command does with the table.
enum class Access {
  kRead,    // a missing default table reads as empty, and is not made
  kWrite,   // changes records that must exist: a missing table is an InputError
  kCreate,  // adds records: a missing default table is made
};

class ChartTable {
public:
  // Opens the table. A missing table the user named is an InputError, and so is a file that is
  // not a chart table; a missing default table is handled as `mode` says. A table that
  // cannot be read and written is a MachineError. A missing or damaged index is rebuilt.
  ChartTable(const TablePath& where, Access mode);
  ~ChartTable();
  ChartTable(const ChartTable&) = delete;
  ChartTable& operator=(const ChartTable&) = delete;

  // Creates a new, empty table (InputError when the file exists).
  static void Create(const std::string& path);

  const std::string& path() const { return path_; }
  int32_t Count();

  // Positions on the record whose key (accents folded) is `key` (code page 1252, upper case).
  bool Seek(const std::string& key);
  // Keys that begin with `prefix`, in key order (accents folded), as record blocks.
  std::vector<RecordBlock> FindPrefix(const std::string& prefix, bool with_deleted);
  // Every record in key order.
  void ForEach(const std::function<void(const RecordBlock&, bool deleted)>& fn);

  // The current record.
  RecordBlock Current();
  bool CurrentDeleted();
  void Rewrite(const RecordBlock& b, bool key_changed);
  void Append(const RecordBlock& b);
  // Appends many records at once: the index is built once afterwards.
  void AppendMany(const std::vector<RecordBlock>& blocks);
  void MarkDeleted(bool deleted);
  void Pack();
  void Reindex();

  // The open library object (with the index on the key attached); null for a missing default
  // table opened for reading.
  TLedrix* ledrix() { return db_.get(); }

private:
  void OpenLibrary();
  void Close();

  void Changed() { changed_ = true; }

  std::string path_, index_;
  std::unique_ptr<TLedrix> db_;
  // The table library stamps both files with the date whenever it closes them. A command that
  // changed nothing puts the dates it found back, so that reading leaves the files as they were.
  bool changed_ = false;
  std::string table_date_, index_date_;
};

// Checks that `path` is a chart table written in our layout; returns its record count. Throws
// InputError naming the file otherwise.
int32_t CheckChartTableFile(const std::string& path);

}  // namespace host

#endif
