// SPDX-License-Identifier: MIT
// libFuzzer harness of checking and repairing a chart table: a mutated table file and index
// file are examined and repaired; a repair that reports success must leave a table that the
// check finds sound and that the table library opens with its index.
//
// Input: a little-endian 16-bit length of the table bytes, the table file, then the index
// file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/text/errors.h"
#include "ledrix.h"
#include "scratch_files.h"
#include "engine/practice/table_repair.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scratch scratch("ledrix-repair-fuzz-");
  if (size < 2 || scratch.dir().empty()) return 0;
  const size_t table_size = data[0] | data[1] << 8;
  if (2 + table_size > size) return 0;
  const std::string table = scratch.dir() + "/t.dbf", index = scratch.dir() + "/t.lix";
  fuzz::WriteFile(table, data + 2, table_size);
  fuzz::WriteFile(index, data + 2 + table_size, size - 2 - table_size);
  try {
    host::ExamineTable(table);
    host::RepairTable(table);
  } catch (const host::InputError&) {
    return 0;  // not a chart table: nothing to repair
  } catch (const host::MachineError&) {
    return 0;  // a repair that says it failed
  }
  const host::TableState after = host::ExamineTable(table);
  if (!after.problems.empty()) {
    std::fprintf(stderr, "after repair: %s\n", after.problems[0].c_str());
    std::abort();
  }
  TLedrix t(nullptr);
  char* path = const_cast<char*>(table.c_str());
  if (t.DB_use(path, const_cast<char*>(index.c_str())) != 0) {
    std::fprintf(stderr, "the repaired table does not open\n");
    std::abort();
  }
  t.DB_close();
  return 0;
}
