// SPDX-License-Identifier: MIT
// Checking and repairing a chart table; see table_repair.h.
#include "engine/practice/table_repair.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "engine/practice/chart_table.h"
#include "dbase_format.h"
#include "engine/text/errors.h"
#include "file_io.h"
#include "engine/practice/host_module.h"
#include "engine/text/echo.h"

namespace fs = std::filesystem;
namespace format = ledrix::format;

namespace host {
namespace {

// Every command holds the table through this byte (see chart_table.cpp).
constexpr int64_t kCommandLockOffset = int64_t{1} << 60;

std::vector<uint8_t> ReadAll(int file) {
  const int64_t size = platform::FileSize(file);
  std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
  bytes.resize(platform::ReadAt(file, 0, bytes.data(), bytes.size()));
  return bytes;
}

// The shape of the header in `bytes`, with a count the file may not hold; InputError when it
// is not a dBase III table's header at all.
format::TableShape ShapeOf(const std::vector<uint8_t>& bytes, const std::string& path) {
  const std::string layout = ChartLayoutProblem(bytes.data(), bytes.size());
  if (!layout.empty())
    throw InputError(fmt::format("table: '{}' is not a chart table ({})", path, layout));
  format::TableShape shape;
  const format::TableState state = format::CheckTableHeader(
      bytes.data(), std::min<size_t>(bytes.size(), format::kHeaderSize),
      static_cast<int64_t>(bytes.size()), &shape);
  if (state == format::TableState::kForeign && shape.record_length == 0)
    throw InputError(fmt::format("table: '{}' is not a chart table (not a dBase III table)", path));
  if (state == format::TableState::kForeign) shape.count = format::HeaderCount(bytes.data());
  return shape;
}

std::string IndexProblem(const std::vector<uint8_t>& table, const format::TableShape& shape,
                         const std::string& index_path, bool* exists) {
  std::error_code ec;
  *exists = fs::exists(index_path, ec);
  if (!*exists) return "missing";
  platform::File file(platform::OpenForReading(index_path.c_str()));
  if (!file.IsOpen()) return fmt::format("cannot be read: {}", std::strerror(errno));
  const std::vector<uint8_t> ndx = ReadAll(file.Get());
  int16_t widths[format::kMaxFields] = {};
  for (int i = 0; i < shape.nfields; ++i) {
    widths[i] = static_cast<int16_t>(format::FieldWidth(table.data(), i));
  }
  const int32_t count =
      static_cast<int32_t>(std::min<int64_t>(std::max<int32_t>(shape.count, 0), shape.whole_records));
  if (ndx.size() < static_cast<size_t>(format::kIndexHeader)) return "shorter than its header";
  switch (format::CheckIndexHeader(ndx.data(), static_cast<int64_t>(ndx.size()), shape.nfields,
                                   widths, count)) {
    case format::IndexState::kForeign: return "not an index of this table";
    case format::IndexState::kShort: return "shorter than its entries";
    case format::IndexState::kStale:
      if (ndx[0] != 0) return "left incomplete by a writer that stopped";
      return fmt::format("stale: {} entries for {} records", format::GetI32(ndx.data() + 4),
                         count);
    case format::IndexState::kSound: break;
  }
  int32_t bad = -1;
  const format::EntriesState entries = format::CheckIndexEntries(
      table.data(), table.data() + shape.header_length, count, ndx.data(),
      ndx.data() + format::kIndexHeader, &bad);
  switch (entries) {
    case format::EntriesState::kSound: return "";
    case format::EntriesState::kWrongRecord: return fmt::format("entry {} names a wrong record", bad + 1);
    case format::EntriesState::kUnsorted: return fmt::format("entry {} is out of key order", bad + 1);
    case format::EntriesState::kWrongKey: return fmt::format("entry {} has not its record's key", bad + 1);
  }
  return "";
}

// Whether the file ends with the end-of-file byte right after its whole records.
bool EndsWithMarker(const std::vector<uint8_t>& bytes, const format::TableShape& shape) {
  return shape.tail_bytes == 1 && bytes.back() == format::kEndOfFile;
}

// Whether the index names every whole record of the file, beyond the header's count too: what
// a program that writes the count only at close leaves when it stops.
bool IndexNamesAll(const std::vector<uint8_t>& table, const format::TableShape& shape,
                   const std::string& index_path) {
  std::error_code ec;
  if (shape.whole_records > INT32_MAX || !fs::exists(index_path, ec)) return false;
  platform::File file(platform::OpenForReading(index_path.c_str()));
  if (!file.IsOpen()) return false;
  const std::vector<uint8_t> ndx = ReadAll(file.Get());
  const int32_t all = static_cast<int32_t>(shape.whole_records);
  int16_t widths[format::kMaxFields] = {};
  for (int i = 0; i < shape.nfields; ++i)
    widths[i] = static_cast<int16_t>(format::FieldWidth(table.data(), i));
  if (format::CheckIndexHeader(ndx.data(), static_cast<int64_t>(ndx.size()), shape.nfields,
                               widths, all) != format::IndexState::kSound)
    return false;
  int32_t bad = -1;
  return format::CheckIndexEntries(table.data(), table.data() + shape.header_length, all,
                                   ndx.data(), ndx.data() + format::kIndexHeader,
                                   &bad) == format::EntriesState::kSound;
}

TableState Examine(int file, const std::string& path) {
  const std::vector<uint8_t> bytes = ReadAll(file);
  const format::TableShape shape = ShapeOf(bytes, path);
  TableState s;
  s.count = shape.count;
  s.whole_records = shape.whole_records;
  s.eof_marker = EndsWithMarker(bytes, shape);
  s.torn_bytes = s.eof_marker ? 0 : shape.tail_bytes;
  s.pack_interrupted = format::HasPackMarker(bytes.data());
  const int64_t held = std::min<int64_t>(std::max<int32_t>(shape.count, 0), shape.whole_records);
  for (int64_t i = 0; i < held; ++i) {
    if (bytes[static_cast<size_t>(shape.header_length + i * shape.record_length)] == '*') ++s.deleted;
  }
  if (shape.count < 0 || shape.count > shape.whole_records) {
    s.problems.push_back(fmt::format("the header counts {} records where the file holds {}",
                                     shape.count, shape.whole_records));
  } else if (shape.whole_records > shape.count && !s.pack_interrupted) {
    s.beyond_indexed = IndexNamesAll(bytes, shape, IndexPathFor(path));
    s.problems.push_back(fmt::format(
        "{} records beyond the count ({})", shape.whole_records - shape.count,
        s.beyond_indexed ? "named by the index: the count was not written"
                         : "written, never counted"));
  }
  if (s.torn_bytes > 0) {
    s.problems.push_back(fmt::format("a record cut short at the end ({} of {} bytes)",
                                     shape.tail_bytes, shape.record_length));
  }
  if (s.pack_interrupted) s.problems.push_back("a pack that did not finish");
  s.index_problem = IndexProblem(bytes, shape, IndexPathFor(path), &s.index_exists);
  if (!s.index_problem.empty() && s.index_exists) s.problems.push_back("index: " + s.index_problem);
  return s;
}

// Writes the whole records from `from` on to a new chart table beside the table at `path`
// (the same header, counting them, no index) and gives its path. MachineError when it cannot.
std::string KeepApart(const std::vector<uint8_t>& bytes, const format::TableShape& shape,
                      int32_t from, const std::string& path) {
  const fs::path p(path);
  std::string apart;
  std::error_code ec;
  for (int n = 1;; ++n) {
    apart = (p.parent_path() / (p.stem().string() + "-uncounted" +
                                (n == 1 ? "" : "-" + std::to_string(n)) + ".dbf")).string();
    if (!fs::exists(apart, ec)) break;
  }
  const int64_t records = shape.whole_records - from;
  std::vector<uint8_t> out(bytes.begin(), bytes.begin() + shape.header_length);
  format::PutI32(out.data() + 4, static_cast<int32_t>(records));
  const auto first = bytes.begin() + shape.header_length + static_cast<int64_t>(from) * shape.record_length;
  out.insert(out.end(), first, first + records * shape.record_length);
  platform::File file(platform::CreateExclusive(apart.c_str()));
  if (!file.IsOpen() || !platform::WriteAll(file.Get(), 0, out.data(), out.size()) ||
      !platform::SyncFile(file.Get()))
    throw MachineError(fmt::format("table: '{}': the records beyond the count could not be kept "
                                   "in '{}' (nothing was changed): {}", path, apart,
                                   std::strerror(errno)));
  return apart;
}

}  // namespace

std::vector<std::string> UnreadableRecords(const std::string& path) {
  std::vector<std::string> lines;
  ChartTable table(TablePath{path, false}, Access::kRead);
  table.ForEach([&](const RecordBlock& b, bool deleted) {
    const Person p = FromBlock(b, Unreadable::kKeep);
    for (const UnreadableField& u : p.unreadable)
      lines.push_back(fmt::format("record {}{}: {}", Escaped(p.key), deleted ? " (deleted)" : "",
                                  u.why));
  });
  return lines;
}

TableState ExamineTable(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    throw InputError(fmt::format("table: '{}' does not exist or is not a file", path));
  platform::File file(platform::OpenForReading(path.c_str()));
  if (!file.IsOpen())
    throw MachineError(fmt::format("table: '{}' cannot be read: {}", path, std::strerror(errno)));
  platform::LockRangeShared(file.Get(), kCommandLockOffset, 1);
  return Examine(file.Get(), path);
}

std::vector<std::string> RepairTable(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    throw InputError(fmt::format("table: '{}' does not exist or is not a file", path));
  platform::File file(platform::OpenReadWrite(path.c_str()));
  auto failed = [&](const std::string& what) {
    throw MachineError(fmt::format("table: '{}': {}: {}", path, what, std::strerror(errno)));
  };
  if (!file.IsOpen()) failed("cannot be written");
  platform::LockRange(file.Get(), kCommandLockOffset, 1);
  const TableState before = Examine(file.Get(), path);
  std::vector<std::string> done;
  {
    // The table's own shape first, under the library's writer lock on the header.
    platform::RangeLock writers(file.Get(), 0, 32);
    std::vector<uint8_t> bytes = ReadAll(file.Get());
    const format::TableShape shape = ShapeOf(bytes, path);
    int32_t count = shape.count;
    bool marker = format::HasPackMarker(bytes.data());
    const bool eof_marker = EndsWithMarker(bytes, shape);
    bool rewrite = false;
    if (count < 0 || count > shape.whole_records) {
      count = static_cast<int32_t>(std::min<int64_t>(shape.whole_records, INT32_MAX));
      format::PutI32(bytes.data() + 4, count);
      rewrite = true;
      done.push_back(fmt::format("set the record count from {} to the {} whole records the file holds",
                                 shape.count, count));
    }
    if (marker && !format::PackMarkerFits(bytes.data(), static_cast<int64_t>(bytes.size()))) {
      // A marker that does not describe the file cannot be finished: the counted records stay.
      format::ClearPackMarker(bytes.data());
      marker = false;
      rewrite = true;
      done.push_back("cleared the mark of a pack that does not fit the file");
    }
    const int64_t beyond = marker ? 0 : shape.whole_records - count;
    if (beyond > 0 && before.beyond_indexed) {
      // The index names them all: they are the table's, only the count was not written.
      count = static_cast<int32_t>(shape.whole_records);
      format::PutI32(bytes.data() + 4, count);
      rewrite = true;
      done.push_back(fmt::format("counted back in {} records beyond the count that the index "
                                 "names (the record count was {})", beyond, shape.count));
    } else if (beyond > 0) {
      // Not named by the index: an append or import that stopped. Kept apart, not half added.
      const std::string apart = KeepApart(bytes, shape, count, path);
      done.push_back(fmt::format("moved {} records beyond the count (never counted) to '{}'",
                                 beyond, apart));
    }
    if (rewrite &&
        !platform::WriteAll(file.Get(), 0, bytes.data(), static_cast<size_t>(shape.header_length)))
      failed("the header could not be written");
    // A pack in progress keeps its copy beyond the count: the library finishes it below.
    const int64_t end = shape.header_length + static_cast<int64_t>(count) * shape.record_length;
    const int64_t keep = end + (eof_marker && count == shape.whole_records ? 1 : 0);
    if (!marker && static_cast<int64_t>(bytes.size()) > keep) {
      if (platform::SetFileSize(file.Get(), end) != 0) failed("the file could not be shortened");
      if (eof_marker) {
        const uint8_t m = format::kEndOfFile;
        if (!platform::WriteAll(file.Get(), end, &m, 1)) failed("the file could not be written");
      }
      if (shape.tail_bytes > 0 && !eof_marker)
        done.push_back(fmt::format("dropped a record cut short at the end ({} bytes)", shape.tail_bytes));
    }
  }
  // The library finishes an interrupted pack when it opens the table; the index is rebuilt
  // when it does not match.
  LibraryPaths names(path);
  std::vector<char> t(names.table().begin(), names.table().end());
  t.push_back(0);
  std::vector<char> i(names.index().begin(), names.index().end());
  i.push_back(0);
  char none[] = "";
  TLedrix db(HostModule());
  if (db.DB_use(t.data(), none) != 0) failed("the table cannot be opened");
  if (before.pack_interrupted) done.push_back("finished the pack that had been interrupted");
  const TableState now = Examine(file.Get(), path);
  if (!now.index_problem.empty()) {
    std::vector<char> key(kChartTableKey, kChartTableKey + 2);
    if (db.DB_creat_index(i.data(), key.data()) != 0) failed("its index could not be rebuilt");
    done.push_back(fmt::format("rebuilt the index ({})", now.index_problem));
  }
  if (db.DB_close() != 0 && !done.empty()) failed("its header could not be written");
  return done;
}

}  // namespace host
