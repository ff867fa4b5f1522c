// SPDX-License-Identifier: MIT
// What state a chart table and its index are in, and bringing a damaged one back to a usable
// state: `orbexa table check` and `orbexa table repair`.
//
// The files are read as bytes (the table library refuses a table whose header counts more
// records than the file holds). Repair keeps every whole record that the header counts (or,
// where it counts more than the file holds, every whole record there is); whole records beyond
// the count are counted back in when the index names every one of them (a program that writes
// the count at close stopped), and are otherwise moved to a table of their own beside it (an
// append or import that stopped: its records are kept but not half added), named in what it
// did. A record cut short at the end is dropped; the end-of-file byte 0x1A that other dBase
// programs write after the records is no damage and stays. Repair lets the library finish an
// interrupted pack and rebuilds an index that does not match the table. A missing index is no
// damage (the first change makes it).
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
  bool eof_marker = false;      // the records end with the end-of-file byte 0x1A
  bool beyond_indexed = false;  // the records beyond the count are named by the index
  int32_t deleted = 0;          // counted records marked deleted
  bool pack_interrupted = false;
  bool index_exists = false;
  std::string index_problem;    // empty when the index is complete
  std::vector<std::string> problems;  // what is wrong, one line each; empty when sound
};

// Examines the table at `path` (resolved) and its index. InputError when it is not a chart
// table; MachineError when it cannot be read.
TableState ExamineTable(const std::string& path);

// The records whose birth fields do not read (a blank or impossible date another program
// wrote), one line each naming the key and the field: they list and export, but a chart of
// one needs an edit first. Read through the table library; `path` as for ExamineTable, and
// the table sound.
std::vector<std::string> UnreadableRecords(const std::string& path);

// Repairs the table at `path` (resolved) while holding it alone; gives what it did, one line
// each (empty when there was nothing to do). MachineError naming the system's reason when a
// write fails.
std::vector<std::string> RepairTable(const std::string& path);

}  // namespace host

#endif
