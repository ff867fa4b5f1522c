// SPDX-License-Identifier: MIT
// What state a chart table and its index are in, and bringing a damaged one back to a usable
// state: `orbexa table check` and `orbexa table repair`.
//
// The files are read as bytes (the table library refuses a table whose header counts more
// records than the file holds). Repair keeps every whole record that the header counts (or,
// where it counts more than the file holds, every whole record there is), drops what lies
// beyond them (a record cut short, records an interrupted append or pack wrote but never
// counted), lets the library finish an interrupted pack, and rebuilds an index that does not
// match the table.
#ifndef HOST_TABLE_REPAIR_H
#define HOST_TABLE_REPAIR_H

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct TableState {
  int32_t count = 0;            // what the header says
  int64_t whole_records = 0;    // whole records in the file after the header
  int64_t torn_bytes = 0;       // bytes of a record cut short at the end
  int32_t deleted = 0;          // counted records marked deleted
  bool pack_interrupted = false;
  bool index_exists = false;
  std::string index_problem;    // empty when the index is complete
  std::vector<std::string> problems;  // what is wrong, one line each; empty when sound
};

// Examines the table at `path` (resolved) and its index. InputError when it is not a chart
// table; MachineError when it cannot be read.
TableState ExamineTable(const std::string& path);

// Repairs the table at `path` (resolved) while holding it alone; gives what it did, one line
// each (empty when there was nothing to do). MachineError naming the system's reason when a
// write fails.
std::vector<std::string> RepairTable(const std::string& path);

}  // namespace host

#endif
