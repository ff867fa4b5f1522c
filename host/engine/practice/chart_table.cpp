// SPDX-License-Identifier: MIT
// The chart table; see chart_table.h.
#include "engine/practice/chart_table.h"

#include <signal.h>
#include <unistd.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "bulk_append.h"
#include "dbase_format.h"
#include "engine/text/errors.h"
#include "engine/practice/host_module.h"
#include "engine/practice/progress.h"
#include "engine/text/text_codec.h"

namespace fs = std::filesystem;
namespace format = ledrix::format;

namespace host {
namespace {

struct FieldSpec {
  const char* name;
  char type;
  uint8_t length;
};

// The fields in table order: each is one text of the chart record's record block.
constexpr FieldSpec kFields[] = {
    {"KEY", 'C', 16},      {"SOURCE", 'C', 20},   {"NAME", 'C', 40},     {"NOTES", 'C', 105},
    {"PLACE", 'C', 40},    {"COUNTRY", 'C', 2},   {"BIRTHDATE", 'D', 8}, {"BIRTHTIME", 'C', 6},
    {"ZONE", 'C', 5},      {"LONGITUDE", 'C', 6}, {"LATITUDE", 'C', 5},
};
constexpr int kFieldCount = sizeof kFields / sizeof kFields[0];
constexpr int kHeaderLength = 32 * (kFieldCount + 1) + 1;
constexpr int kKeyLength = 16;

constexpr int RecordLength() {
  int n = 1;
  for (const FieldSpec& f : kFields) n += f.length;
  return n;
}
static_assert(RecordLength() - 1 + kFieldCount == sizeof(RecordBlock),
              "the table's fields are the record block");

// Every command holds the table through a lock on one byte far beyond any record (the table
// library locks only the header and the records), shared by readers, exclusive for a writer.
constexpr int64_t kCommandLockOffset = int64_t{1} << 60;

std::vector<char> Chars(const std::string& s) {
  std::vector<char> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}

std::string Folded(std::string key) {
  std::vector<char> v = Chars(key);
  packaccent(v.data());
  return std::string(v.data());
}

std::string Reason() { return std::strerror(errno); }

[[noreturn]] void Foreign(const std::string& path, const std::string& why) {
  throw InputError(fmt::format("table: '{}' is not a chart table ({})", path, why));
}

// Checks, on the open file, that it is a chart table in our layout that the library can open;
// gives its code-page byte and whether the end-of-file byte follows the records.
uint8_t CheckChartTable(int file, const std::string& path, bool* eof_marker) {
  uint8_t h[format::kHeaderSize] = {};
  const size_t got = platform::ReadAt(file, 0, h, sizeof h);
  const int64_t size = platform::FileSize(file);
  const std::string problem = ChartLayoutProblem(h, got);
  if (!problem.empty()) Foreign(path, problem);
  format::TableShape shape;
  if (format::CheckTableHeader(h, got, size, &shape) != format::TableState::kSound) {
    throw MachineError(fmt::format(
        "table: '{}' is damaged: its header counts {} records where the file holds {} "
        "('orbexa table repair' mends it)",
        path, format::HeaderCount(h), shape.whole_records));
  }
  *eof_marker = false;
  if (shape.tail_bytes == 1) {
    uint8_t last = 0;
    *eof_marker = platform::ReadAt(file, size - 1, &last, 1) == 1 && last == format::kEndOfFile;
  }
  return h[kCodePageByte];
}

}  // namespace

std::string ChartLayoutProblem(const uint8_t* h, size_t available) {
  if (available < 32 || h[0] != 3) return "not a dBase III table";
  if (format::HeaderLengthOf(h) != kHeaderLength || available < kHeaderLength ||
      format::RecordLengthOf(h) != RecordLength())
    return "other fields";
  for (int i = 0; i < kFieldCount; ++i) {
    const uint8_t* d = format::Descriptor(h, i);
    char name[12] = {0};
    std::memcpy(name, d, 11);
    if (std::strcmp(name, kFields[i].name) != 0 || d[11] != kFields[i].type ||
        d[16] != kFields[i].length)
      return fmt::format("field {} is not {} {}{}", i + 1, kFields[i].name, kFields[i].type,
                         kFields[i].length);
  }
  if (h[kHeaderLength - 1] != format::kTerminator) return "no end of the field list";
  return "";
}

const char kChartTableKey[2] = {1, 0};

std::vector<FIELD> ChartTableFields() {
  std::vector<FIELD> fields(kFieldCount + 1);
  std::memset(fields.data(), 0, fields.size() * sizeof(FIELD));
  for (int i = 0; i < kFieldCount; ++i) {
    std::memcpy(fields[i].name, kFields[i].name, std::strlen(kFields[i].name));
    fields[i].type = kFields[i].type;
    fields[i].length = kFields[i].length;
  }
  fields[kFieldCount].name[0] = 0x0D;
  return fields;
}

std::string DefaultTablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == 0)
      throw MachineError("table: neither XDG_DATA_HOME nor HOME is set; give --table FILE");
    base = fs::path(home) / ".local" / "share";
  }
  return (base / "orbexa" / "charts.dbf").string();
}

std::string IndexPathFor(const std::string& table_path) {
  fs::path p(table_path);
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".dbf") p.replace_extension(".lix");
  else p += ".lix";
  return p.string();
}

std::string ResolvedTablePath(const std::string& path) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
  if (ec) return path;
  // A link whose target does not exist yet: the table is made where it points.
  for (int hops = 0; hops < 40 && fs::is_symlink(resolved, ec); ++hops) {
    fs::path target = fs::read_symlink(resolved, ec);
    if (ec) break;
    resolved = fs::weakly_canonical(resolved.parent_path() / target, ec);
    if (ec) return path;
  }
  return resolved.string();
}

LibraryPaths::LibraryPaths(const std::string& table_path) {
  const std::string index_path = IndexPathFor(table_path);
  constexpr size_t kLibraryPath = 80;  // the library's path members, terminator included
  if (table_path.size() < kLibraryPath && index_path.size() < kLibraryPath) {
    table_ = table_path;
    index_ = index_path;
    return;
  }
  const fs::path p(table_path);
  folder_ = std::make_unique<platform::FolderAnchor>(p.parent_path().c_str());
  if (!folder_->IsOpen())
    throw MachineError(fmt::format("table: '{}': {}", p.parent_path().string(), Reason()));
  table_ = folder_->PathOf(p.filename().c_str());
  index_ = folder_->PathOf(fs::path(index_path).filename().c_str());
  if (table_.size() >= kLibraryPath || index_.size() >= kLibraryPath)
    throw MachineError(fmt::format("table: '{}': the file name is too long", table_path));
}

ChartTable::ChartTable(const TablePath& where, Access mode)
    : path_(ResolvedTablePath(where.path)), index_(IndexPathFor(path_)), mode_(mode) {
  std::error_code ec;
  const bool for_writing = mode != Access::kRead;
  if (!fs::exists(path_, ec)) {
    if (!where.is_default)
      throw InputError(fmt::format(
          "table: '{}' does not exist (make it with 'orbexa table create --table {}')",
          where.path, where.path));
    if (mode == Access::kRead) return;  // a default table not made yet reads as empty
    if (mode == Access::kWrite)
      throw InputError(fmt::format(
          "table: '{}' does not exist yet ('orbexa table add' or 'import' makes it)", path_));
    fs::create_directories(fs::path(path_).parent_path(), ec);
    if (ec)
      throw MachineError(fmt::format("table: '{}': {}", fs::path(path_).parent_path().string(),
                                     ec.message()));
    CreateFiles(path_);  // or finds the table another program made at the same moment
  }
  if (!fs::is_regular_file(path_, ec)) Foreign(path_, "not a regular file");
  // Past a file-size limit a write is to fail with its reason (EFBIG), which the command
  // reports, rather than end the program in the middle of a change.
  if (for_writing) ::signal(SIGXFSZ, SIG_IGN);
  held_ = platform::File(for_writing ? platform::OpenReadWrite(path_.c_str())
                                     : platform::OpenForReading(path_.c_str()));
  if (!held_.IsOpen())
    throw MachineError(fmt::format("table: '{}' cannot be {}: {}", path_,
                                   for_writing ? "written" : "read", Reason()));
  if (for_writing) {
    platform::LockRange(held_.Get(), kCommandLockOffset, 1);
  } else {
    platform::LockRangeShared(held_.Get(), kCommandLockOffset, 1);
  }
  page_ = TableCodePage::Of(CheckChartTable(held_.Get(), path_, &eof_marker_), path_);
  names_ = std::make_unique<LibraryPaths>(path_);
  OpenLibrary();
}

ChartTable::~ChartTable() { Close(); }

void ChartTable::Failed(const std::string& what) {
  throw MachineError(fmt::format("table: '{}': {}: {}", path_, what, Reason()));
}

void ChartTable::OpenLibrary() {
  std::vector<char> t = Chars(names_->table()), i = Chars(names_->index());
  db_ = std::make_unique<TLedrix>(HostModule());
  errno = 0;
  const int16_t opened = db_->DB_use(t.data(), i.data());
  if (opened == 0) return;
  const int error = errno;
  std::error_code ec;
  if (opened == -1 && fs::exists(index_, ec) && error != ENOENT) {
    errno = error;
    Failed(fmt::format("its index '{}' cannot be opened", index_));
  }
  // No index, or one that does not match the table: looked up through a private copy until
  // the first change rebuilds it.
  std::vector<char> none = Chars("");
  if (db_->DB_use(t.data(), none.data()) != 0) {
    if (errno == 0) errno = EINVAL;
    Failed("the table cannot be opened (an interrupted pack? 'orbexa table repair' mends it)");
  }
  UsePrivateIndex();
}

void ChartTable::UsePrivateIndex() {
  std::string base = fs::temp_directory_path().string();
  if (base.size() > 50) base = "/tmp";
  std::string pattern = base + "/orbexa-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Failed("no folder for a copy of its index");
  private_dir_ = pattern;
  std::vector<char> i = Chars(private_dir_ + "/index.lix");
  std::vector<char> key(kChartTableKey, kChartTableKey + 2);
  Progress progress("indexing", 0);
  if (db_->DB_creat_index(i.data(), key.data()) != 0) Failed("its index cannot be built");
}

void ChartTable::UseRealIndex() {
  if (private_dir_.empty() || !db_) return;
  const int32_t at = db_->recno;
  db_->DB_close();
  std::error_code ec;
  fs::remove_all(private_dir_, ec);
  private_dir_.clear();
  std::vector<char> t = Chars(names_->table()), i = Chars(names_->index()), none = Chars("");
  std::vector<char> key(kChartTableKey, kChartTableKey + 2);
  const bool had_index = fs::exists(index_, ec);
  if (db_->DB_use(t.data(), none.data()) != 0) Failed("the table cannot be opened");
  {
    Progress progress("indexing", 0);
    if (db_->DB_creat_index(i.data(), key.data()) != 0)
      Failed(fmt::format("its index '{}' cannot be rebuilt", index_));
  }
  if (had_index)
    std::fprintf(stderr, "orbexa: note: the index '%s' did not match its table; rebuilt it\n",
                 index_.c_str());
  else
    std::fprintf(stderr, "orbexa: note: the table had no index; made '%s'\n", index_.c_str());
  // Back on the record the command had found, for a change in place.
  db_->recno = at;
  db_->DB_read();
}

void ChartTable::Close() {
  if (db_) {
    const int16_t closed = db_->DB_close();
    const int error = errno;
    if (closed == 0 && eof_marker_ && mode_ != Access::kRead) PutBackEndOfFile();
    db_.reset();
    std::error_code ec;
    if (!private_dir_.empty()) fs::remove_all(private_dir_, ec);
    private_dir_.clear();
    if (closed != 0 && mode_ != Access::kRead && std::uncaught_exceptions() == 0) {
      errno = error;
      Failed("its header could not be written");
    }
  }
}

void ChartTable::PutBackEndOfFile() {
  // The library writes no end-of-file byte: a change that moved the end of the records (an
  // append, a pack) took it away.
  uint8_t h[32] = {};
  if (platform::ReadAt(held_.Get(), 0, h, sizeof h) != sizeof h) return;
  const int64_t end = format::HeaderLengthOf(h) +
                      static_cast<int64_t>(format::HeaderCount(h)) * format::RecordLengthOf(h);
  if (platform::FileSize(held_.Get()) != end) return;
  const uint8_t marker = format::kEndOfFile;
  platform::WriteAll(held_.Get(), end, &marker, 1);
}

void ChartTable::Create(const std::string& path) {
  std::error_code ec;
  const std::string resolved = ResolvedTablePath(path);
  if (fs::exists(resolved, ec) || !CreateFiles(resolved))
    throw InputError(fmt::format("table: '{}' already exists", path));
}

bool ChartTable::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(ResolvedTablePath(path), ec);
}

void ChartTable::CheckCreatable(const std::string& path) {
  // The nearest folder on the way that exists is where the first new folder or the file goes.
  fs::path folder = fs::path(ResolvedTablePath(path)).parent_path();
  std::error_code ec;
  while (!folder.empty() && !fs::exists(folder, ec) && folder != folder.parent_path())
    folder = folder.parent_path();
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    throw MachineError(fmt::format("table: '{}' cannot be created: {}: {}", path,
                                   folder.string(), Reason()));
}

bool ChartTable::CreateFiles(const std::string& resolved) {
  // Past a file-size limit the header's write fails with its reason (EFBIG), reported below.
  ::signal(SIGXFSZ, SIG_IGN);
  // The table is made under a name of its own, held by the command lock, and only then given
  // its name, which fails when another program was quicker: the test and the making are one
  // step. Its index is built while the lock keeps every other command waiting.
  std::string temporary;
  platform::File held;
  for (int attempt = 0; attempt < 100 && !held.IsOpen(); ++attempt) {
    // Short, whatever the table's name: the library takes names of at most 79 bytes.
    temporary = (fs::path(resolved).parent_path() /
                 fmt::format(".orbexa-{}-{}.new", platform::ProcessId(), attempt)).string();
    held = platform::File(platform::CreateExclusive(temporary.c_str()));
    if (!held.IsOpen() && errno != EEXIST) break;
  }
  auto failed = [&](int error) {
    errno = error != 0 ? error : EINVAL;
    const std::string reason = Reason();
    if (held.IsOpen()) platform::RemoveFile(temporary.c_str());
    throw MachineError(fmt::format("table: '{}' could not be created: {}", resolved, reason));
  };
  if (!held.IsOpen()) failed(errno);
  platform::LockRange(held.Get(), kCommandLockOffset, 1);
  std::vector<FIELD> fields = ChartTableFields();
  {
    LibraryPaths names(temporary);
    std::vector<char> t = Chars(names.table());
    TLedrix db(HostModule());
    errno = 0;
    if (db.DB_creat(t.data(), fields.data()) != 0) failed(errno);
    db.DB_close();
  }
  if (!platform::LinkNew(temporary.c_str(), resolved.c_str())) {
    const int error = errno;
    platform::RemoveFile(temporary.c_str());
    if (error == EEXIST) return false;
    failed(error);
  }
  platform::RemoveFile(temporary.c_str());
  LibraryPaths names(resolved);
  std::vector<char> t = Chars(names.table()), i = Chars(names.index()), none = Chars("");
  std::vector<char> key(kChartTableKey, kChartTableKey + 2);
  TLedrix db(HostModule());
  errno = 0;
  const bool made = db.DB_use(t.data(), none.data()) == 0 &&
                    db.DB_creat_index(i.data(), key.data()) == 0 && db.DB_close() == 0 &&
                    platform::SyncFolderOf(resolved.c_str());
  if (!made) {
    const int error = errno;
    db.DB_close();
    platform::RemoveFile(names.index().c_str());
    platform::RemoveFile(resolved.c_str());
    held.Reset();
    failed(error);
  }
  return true;
}

std::string ComparedKey(const std::string& key) {
  std::string padded = key;
  padded.resize(kKeyLength, ' ');
  return Folded(padded);
}

int32_t ChartTable::Count() { return db_ ? db_->DB_reccount() : 0; }

bool ChartTable::Seek(const std::string& key) {
  if (!db_ || Count() == 0) return false;
  std::string padded = key;
  padded.resize(kKeyLength, ' ');
  std::string in_page = padded;
  if (!page_.KeyFromCp1252(&in_page)) return false;
  std::vector<char> k = Chars(in_page);
  db_->DB_seek(k.data());
  if (db_->DB_found() != 1) return false;
  RecordBlock b = Current();
  return ComparedKey(std::string(b.key, strnlen(b.key, sizeof b.key))) == ComparedKey(key);
}

void ChartTable::ForEach(const std::function<void(const RecordBlock&, bool)>& fn) {
  if (!db_) return;
  for (int32_t pos = 0, n = Count(); pos < n; ++pos) {
    db_->DB_goto(pos);
    fn(Current(), CurrentDeleted());
  }
}

void ChartTable::ForEachWithKeyPrefix(
    const std::string& prefix, const std::function<void(const RecordBlock&, bool)>& fn) {
  if (!db_ || prefix.empty() || Count() == 0) return;
  std::vector<char> k = Chars(prefix);
  db_->DB_seek(k.data());
  if (db_->DB_found() != 1) return;
  // The seek stands on the first entry that begins with the prefix; the others follow it.
  const std::string folded = Folded(prefix);
  for (int32_t pos = db_->DB_recno(), n = Count(); pos < n; ++pos) {
    db_->DB_goto(pos);
    const RecordBlock b = Current();
    if (Folded(std::string(b.key, strnlen(b.key, sizeof b.key))).compare(0, folded.size(),
                                                                         folded) != 0)
      break;
    fn(b, CurrentDeleted());
  }
}

void ChartTable::ForEachWanted(const std::function<bool(const RecordBlock&, bool)>& wanted,
                               const std::function<void(const RecordBlock&, bool)>& fn) {
  if (!db_) return;
  auto walk = [&] { ForEach(fn); };
  // The first pass: the records in their own order, through an object of their own without
  // the index; the folded keys of those wanted.
  std::vector<std::string> keys;
  size_t taken = 0;
  {
    TLedrix scan(HostModule());
    std::vector<char> t = Chars(names_->table()), none = Chars("");
    if (scan.DB_use(t.data(), none.data()) != 0) return walk();
    for (int32_t pos = 0, n = scan.DB_reccount(); pos < n; ++pos) {
      scan.DB_goto(pos);
      RecordBlock b;
      std::memset(&b, 0, sizeof b);
      scan.DB_DBFtoC(reinterpret_cast<char*>(&b));
      page_.ToCp1252(&b);
      if (!wanted(b, scan.DB_deleted() != 0)) continue;
      if (++taken > kMostWanted) {
        scan.DB_close();
        return walk();
      }
      keys.push_back(Folded(std::string(b.key, strnlen(b.key, sizeof b.key))));
    }
    scan.DB_close();
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  // The second: each key looked up in the index, and the entries of that key read; the
  // positions of the records wanted among them.
  std::vector<int32_t> positions;
  const int32_t n = Count();
  for (const std::string& key : keys) {
    std::vector<char> k = Chars(key);
    db_->DB_seek(k.data());
    if (db_->DB_found() != 1) return walk();
    for (int32_t pos = db_->DB_recno(); pos < n; ++pos) {
      db_->DB_goto(pos);
      const RecordBlock b = Current();
      if (Folded(std::string(b.key, strnlen(b.key, sizeof b.key))) != key) break;
      if (wanted(b, CurrentDeleted())) positions.push_back(pos);
    }
  }
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  // Keys the index keeps apart that fold alike, or a table changed in between: not the records
  // of the first pass, so the walk decides.
  if (positions.size() != taken) return walk();
  for (int32_t pos : positions) {
    db_->DB_goto(pos);
    fn(Current(), CurrentDeleted());
  }
}

RecordBlock ChartTable::Current() {
  RecordBlock b;
  std::memset(&b, 0, sizeof b);
  db_->DB_DBFtoC(reinterpret_cast<char*>(&b));
  lossy_ = page_.ToCp1252(&b);
  if (!lossy_.empty()) lossy_block_ = b;
  return b;
}

bool ChartTable::CurrentDeleted() { return db_->DB_deleted() != 0; }

void ChartTable::Rewrite(const RecordBlock& block, bool key_changed) {
  // A field read with characters code page 1252 lacks ('?' in their place) must not be written
  // back as read; one the caller gave anew may.
  const std::string still = TableCodePage::StillLossy(lossy_block_, block, lossy_);
  if (!still.empty())
    throw InputError(fmt::format(
        "record {}: {} holds characters of the table's code page {} that this program cannot "
        "keep; it is left as it is", FromTableText(block.key, kKeyLength), still, page_.name()));
  RecordBlock b = block;
  page_.FromCp1252(&b);
  UseRealIndex();
  db_->DB_CtoDBF(reinterpret_cast<char*>(&b));
  if (db_->DB_write() != 0) Failed("the record could not be written");
  if (key_changed) Reindex();
}

void ChartTable::Append(const RecordBlock& block) {
  RecordBlock b = block;
  page_.FromCp1252(&b);
  UseRealIndex();
  db_->DB_CtoDBF(reinterpret_cast<char*>(&b));
  if (db_->DB_append() != 0) Failed("the record could not be added");
}

void ChartTable::AppendMany(const std::vector<RecordBlock>& blocks, Progress* progress) {
  AppendMany(blocks.data(), blocks.size(), progress);
}

void ChartTable::AppendMany(const RecordBlock* blocks, size_t count, Progress* progress) {
  if (count == 0) return;
  if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    errno = EFBIG;
    Failed(fmt::format("{} records are more than a table holds; nothing was imported", count));
  }
  // A table of another code page takes its records converted: a copy, for such tables only.
  std::vector<RecordBlock> in_page;
  const RecordBlock* stored = blocks;
  if (!page_.IsCp1252()) {
    in_page.assign(blocks, blocks + count);
    for (RecordBlock& b : in_page) page_.FromCp1252(&b);
    stored = in_page.data();
  }
  UseRealIndex();
  std::unique_ptr<Progress> own;
  if (progress == nullptr) progress = (own = std::make_unique<Progress>("importing", 0)).get();
  // One call for all of them: either every record is added, with its index entry, or none is
  // (a full disk refuses the whole import). The library yields once per record, which steps
  // the progress.
  progress->Stage("importing", static_cast<int64_t>(count));
  if (DB_append_records(db_.get(), reinterpret_cast<const char*>(stored),
                        static_cast<int32_t>(sizeof(RecordBlock)),
                        static_cast<int32_t>(count)) != 0) {
    Failed(fmt::format("{} records could not be added; nothing was imported", count));
  }
}

void ChartTable::MarkDeleted(bool deleted) {
  UseRealIndex();
  if ((deleted ? db_->DB_delete() : db_->DB_recall()) != 0)
    Failed("the record could not be written");
}

void ChartTable::Pack() {
  UseRealIndex();
  Progress progress("packing", 0);
  if (db_->DB_pack() != 0) Failed("the table could not be packed (no record was lost)");
}

void ChartTable::Reindex() {
  if (!private_dir_.empty()) return UseRealIndex();
  Progress progress("indexing", 0);
  if (db_->DB_reindex() != 0) Failed("its index could not be rebuilt");
}

ScratchTable::ScratchTable(const std::vector<RecordBlock>& blocks) {
  std::string base = fs::temp_directory_path().string();
  if (base.size() > 50) base = "/tmp";  // the library's paths are at most 80 bytes
  std::string pattern = base + "/orbexa-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    throw MachineError(fmt::format("no folder for a private table in {}: {}", base, std::strerror(errno)));
  dir_ = pattern;
  const std::string path = dir_ + "/charts.dbf";
  try {
    ChartTable::Create(path);
    table_ = std::make_unique<ChartTable>(TablePath{path, false}, Access::kWrite);
    table_->AppendMany(blocks, nullptr);
  } catch (...) {
    table_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
    throw;
  }
}

ScratchTable::~ScratchTable() {
  table_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

}  // namespace host
