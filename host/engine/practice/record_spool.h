// SPDX-License-Identifier: MIT
// Record blocks kept in a temporary file instead of memory, so that an import of any size
// holds little: written one at a time, read back one at a time, and handed to the table
// library in one call through a mapping of the file whose pages are let go as the library
// moves past them (it yields once per record it converts).
#ifndef HOST_RECORD_SPOOL_H
#define HOST_RECORD_SPOOL_H

#include <cstddef>
#include <string>

#include "engine/model/chart_record.h"
#include "engine/practice/chart_table.h"
#include "engine/practice/progress.h"

namespace host {

class RecordSpool {
 public:
  // A file of the system's temporary folder, without a name (it goes with the object).
  // MachineError naming the system's reason when there is none.
  RecordSpool();
  ~RecordSpool();
  RecordSpool(const RecordSpool&) = delete;
  RecordSpool& operator=(const RecordSpool&) = delete;

  // Adds a block at the end; MachineError (a full disk) when it cannot be written.
  void Add(const RecordBlock& block);
  size_t size() const { return count_; }
  // Block i (0 <= i < size()); MachineError when it cannot be read.
  RecordBlock At(size_t i);

  // ChartTable::AppendMany of every block, in their order, all or none. `progress` is stepped
  // once per record, as the library yields.
  void AppendTo(ChartTable* table, Progress* progress);

 private:
  void Flush();

  int file_ = -1;
  std::string pending_;  // blocks not written yet
  size_t count_ = 0;
};

}  // namespace host

#endif
