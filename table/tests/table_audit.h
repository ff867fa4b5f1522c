// SPDX-License-Identifier: MIT
// Checks of a table and its index as files, independent of the open object: the header is
// sound and its count is what the file holds, no pack is half done, and the index holds one
// entry per record, sorted, each with its record's key. Used by the fault, crash and
// concurrency tests.
#ifndef TABLE_TESTS_TABLE_AUDIT_H
#define TABLE_TESTS_TABLE_AUDIT_H

#include <string>
#include <vector>

#include "dbase_format.h"
#include "table_fixture.h"

namespace tabletest {

struct Audit {
  std::string problem;               // empty when sound
  std::vector<std::string> records;  // record images in record order, deletion flag first
};

// `index` may be empty (no index to check).
inline Audit AuditTable(const std::string& table, const std::string& index) {
  namespace f = ledrix::format;
  Audit a;
  const std::vector<uint8_t> b = ReadBytes(table);
  f::TableShape shape;
  const size_t head = std::min<size_t>(b.size(), f::kHeaderSize);
  if (f::CheckTableHeader(b.data(), head, static_cast<int64_t>(b.size()), &shape) !=
      f::TableState::kSound) {
    a.problem = "table header not sound";
    return a;
  }
  if (f::HasPackMarker(b.data())) {
    a.problem = "pack marker left";
    return a;
  }
  if (b.size() != static_cast<size_t>(shape.header_length) +
                      static_cast<size_t>(shape.count) * shape.record_length) {
    a.problem = "file size " + std::to_string(b.size()) + " is not that of " +
                std::to_string(shape.count) + " records";
    return a;
  }
  for (int32_t i = 0; i < shape.count; ++i) {
    const size_t at = shape.header_length + static_cast<size_t>(i) * shape.record_length;
    a.records.emplace_back(b.begin() + at, b.begin() + at + shape.record_length);
  }
  if (index.empty()) return a;
  const std::vector<uint8_t> n = ReadBytes(index);
  int16_t widths[128] = {};
  for (int i = 0; i < shape.nfields; ++i) widths[i] = static_cast<int16_t>(f::FieldWidth(b.data(), i));
  if (n.size() < 16 || f::CheckIndexHeader(n.data(), static_cast<int64_t>(n.size()),
                                           shape.nfields, widths, shape.count) !=
                           f::IndexState::kSound) {
    a.problem = "index header not sound";
    return a;
  }
  std::vector<uint8_t> records;
  for (const std::string& r : a.records) records.insert(records.end(), r.begin(), r.end());
  int32_t bad = -1;
  if (f::CheckIndexEntries(b.data(), records.data(), shape.count, n.data(), n.data() + 16,
                           &bad) != f::EntriesState::kSound) {
    a.problem = "index entry " + std::to_string(bad) + " is wrong";
  }
  return a;
}

}  // namespace tabletest

#endif
