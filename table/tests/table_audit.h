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
  std::vector<int> offsets(shape.nfields);
  for (int i = 0, at = 1; i < shape.nfields; ++i) {
    widths[i] = static_cast<int16_t>(f::FieldWidth(b.data(), i));
    offsets[i] = at;
    at += widths[i];
  }
  if (n.size() < 16 || f::CheckIndexHeader(n.data(), static_cast<int64_t>(n.size()),
                                           shape.nfields, widths, shape.count) !=
                           f::IndexState::kSound) {
    a.problem = "index header not sound";
    return a;
  }
  const int size = f::GetU16(n.data() + 8);
  std::vector<int> seen(static_cast<size_t>(shape.count), 0);
  std::string last;
  for (int32_t i = 0; i < shape.count; ++i) {
    const uint8_t* e = n.data() + 16 + static_cast<size_t>(i) * size;
    const int32_t rec = f::GetI32(e);
    const std::string key(reinterpret_cast<const char*>(e + 4), static_cast<size_t>(size - 4));
    if (rec < 0 || rec >= shape.count || seen[static_cast<size_t>(rec)]++ != 0) {
      a.problem = "index entry " + std::to_string(i) + " names record " + std::to_string(rec);
      return a;
    }
    if (key < last) {
      a.problem = "index not sorted at entry " + std::to_string(i);
      return a;
    }
    last = key;
    char built[f::kKeyArea];
    const std::string& image = a.records[static_cast<size_t>(rec)];
    f::BuildKey(n.data() + 10, widths, [&](int k) { return image.data() + offsets[k]; }, built);
    if (std::memcmp(built, key.data(), key.size()) != 0) {
      a.problem = "index entry " + std::to_string(i) + " has not its record's key";
      return a;
    }
  }
  return a;
}

}  // namespace tabletest

#endif
