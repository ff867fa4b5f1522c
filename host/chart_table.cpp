// The chart table; see chart_table.h.
#include "chart_table.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "errors.h"
#include "host_module.h"
#include "progress.h"

namespace fs = std::filesystem;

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
constexpr int kIndexEntry = 4 + kKeyLength;

constexpr int RecordLength() {
  int n = 1;
  for (const FieldSpec& f : kFields) n += f.length;
  return n;
}
static_assert(RecordLength() - 1 + kFieldCount == sizeof(RecordBlock),
              "the table's fields are the record block");

std::vector<FIELD> FieldArray() {
  std::vector<FIELD> fields(kFieldCount + 1);
  std::memset(fields.data(), 0, fields.size() * sizeof(FIELD));
  for (int i = 0; i < kFieldCount; ++i) {
    std::strncpy(fields[i].name, kFields[i].name, sizeof fields[i].name);
    fields[i].type = kFields[i].type;
    fields[i].length = kFields[i].length;
  }
  fields[kFieldCount].name[0] = 0x0D;
  return fields;
}

std::vector<char> Chars(const std::string& s) {
  std::vector<char> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}

uint32_t Le(const unsigned char* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The table library keeps paths in 80 bytes. A longer path is opened from its directory.
std::string LibraryPath(const std::string& path) {
  if (path.size() < 80) return path;
  fs::path p(path);
  if (p.filename().string().size() >= 76)
    throw MachineError(fmt::format("table: '{}': the file name is too long", path));
  if (chdir(p.parent_path().c_str()) != 0)
    throw MachineError(fmt::format("table: '{}': {}", path, std::strerror(errno)));
  return p.filename().string();
}

[[noreturn]] void Foreign(const std::string& path, const std::string& why) {
  throw InputError(fmt::format("table: '{}' is not a chart table ({})", path, why));
}

// True when the index file holds one entry of our key per table record.
bool IndexLooksRight(const std::string& path, int32_t count) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[16];
  if (!in.read(reinterpret_cast<char*>(h), 16)) return false;
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) return false;
  return static_cast<int32_t>(Le(h + 4, 4)) == count && Le(h + 8, 2) == kIndexEntry &&
         h[10] == 1 && h[11] == 0 &&
         size == static_cast<uintmax_t>(16) + static_cast<uintmax_t>(count) * kIndexEntry;
}

std::string Folded(std::string key) {
  std::vector<char> v = Chars(key);
  packaccent(v.data());
  return std::string(v.data());
}

}  // namespace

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

int32_t CheckChartTableFile(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) Foreign(path, "not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MachineError(fmt::format("table: '{}' cannot be read: {}", path, std::strerror(errno)));
  std::vector<unsigned char> h(kHeaderLength);
  if (!in.read(reinterpret_cast<char*>(h.data()), kHeaderLength)) Foreign(path, "too short");
  if (h[0] != 3) Foreign(path, "not a dBase III table");
  if (Le(&h[8], 2) != kHeaderLength || Le(&h[10], 2) != RecordLength())
    Foreign(path, "other fields");
  for (int i = 0; i < kFieldCount; ++i) {
    const unsigned char* d = &h[32 + 32 * i];
    char name[12] = {0};
    std::memcpy(name, d, 11);
    if (std::strcmp(name, kFields[i].name) != 0 || d[11] != kFields[i].type ||
        d[16] != kFields[i].length)
      Foreign(path, fmt::format("field {} is not {} {}{}", i + 1, kFields[i].name,
                                kFields[i].type, kFields[i].length));
  }
  if (h[kHeaderLength - 1] != 0x0D) Foreign(path, "no end of the field list");
  int32_t count = static_cast<int32_t>(Le(&h[4], 4));
  auto size = fs::file_size(path, ec);
  if (count < 0 || ec ||
      size < static_cast<uintmax_t>(kHeaderLength) + static_cast<uintmax_t>(count) * RecordLength())
    Foreign(path, "shorter than its record count says");
  return count;
}

ChartTable::ChartTable(const TablePath& where, Access mode)
    : path_(where.path), index_(IndexPathFor(where.path)) {
  std::error_code ec;
  const bool for_writing = mode != Access::kRead;
  if (!fs::exists(path_, ec)) {
    if (!where.is_default)
      throw InputError(fmt::format(
          "table: '{}' does not exist (make it with 'orbexa table create --table {}')", path_, path_));
    if (mode == Access::kRead) return;  // a default table not made yet reads as empty
    if (mode == Access::kWrite)
      throw InputError(fmt::format(
          "table: '{}' does not exist yet ('orbexa table add' or 'import' makes it)", path_));
    fs::create_directories(fs::path(path_).parent_path(), ec);
    if (ec)
      throw MachineError(fmt::format("table: '{}': {}", fs::path(path_).parent_path().string(),
                                     ec.message()));
  } else {
    int32_t count = CheckChartTableFile(path_);
    if (access(path_.c_str(), R_OK | W_OK) != 0)
      throw MachineError(fmt::format("table: '{}' cannot be {}: {}", path_,
                                     for_writing ? "written" : "opened", std::strerror(errno)));
    if (fs::exists(index_, ec) && !IndexLooksRight(index_, count)) {
      std::fprintf(stderr, "orbexa: note: the index '%s' did not match its table; rebuilt it\n",
                   index_.c_str());
      fs::remove(index_, ec);
    }
  }
  OpenLibrary();
}

ChartTable::~ChartTable() { Close(); }

namespace {

// Bytes 1 to 3 of a table or index file: the date of its last close.
std::string ReadDate(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char d[4];
  if (!in.read(d, 4)) return "";
  return std::string(d + 1, 3);
}

void PutDateBack(const std::string& path, const std::string& date) {
  if (date.size() != 3 || ReadDate(path) == date) return;
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  if (!f) return;
  f.seekp(1);
  f.write(date.data(), 3);
}

}  // namespace

void ChartTable::OpenLibrary() {
  table_date_ = ReadDate(path_);
  index_date_ = ReadDate(index_);
  CaptureTableMessages();
  TakeTableMessage();
  std::string table = LibraryPath(path_);
  std::string index = fs::path(table).is_absolute() ? index_ : fs::path(index_).filename().string();
  std::vector<char> t = Chars(table), i = Chars(index);
  std::vector<FIELD> fields = FieldArray();
  char keyspec[6] = {1, 0, 0, 0, 0, 0};
  db_ = std::make_unique<TLedrix>(HostModule());
  std::error_code ec;
  std::unique_ptr<Progress> progress;
  if (!fs::exists(index_, ec) && fs::exists(path_, ec))
    progress = std::make_unique<Progress>("indexing", 0);
  int16_t ok = db_->DB_setup(t.data(), i.data(), fields.data(), keyspec);
  progress.reset();
  if (ok != 1 || db_->isopen != 1) {
    std::string message = TakeTableMessage();
    db_.reset();
    throw MachineError(fmt::format("table: '{}': {}", path_,
                                   message.empty() ? "the table could not be opened" : message));
  }
  if (db_->ndxname[0] == 0) {
    Close();
    throw MachineError(fmt::format("table: '{}': its index could not be created", index_));
  }
}

void ChartTable::Close() {
  if (db_) {
    db_->DB_close();
    db_.reset();
    if (!changed_) {
      PutDateBack(path_, table_date_);
      PutDateBack(index_, index_date_);
    }
  }
}

void ChartTable::Create(const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) throw InputError(fmt::format("table: '{}' already exists", path));
  if (fs::exists(IndexPathFor(path), ec)) fs::remove(IndexPathFor(path), ec);
  ChartTable table(TablePath{path, true}, Access::kCreate);
}

int32_t ChartTable::Count() { return db_ ? db_->DB_reccount() : 0; }

bool ChartTable::Seek(const std::string& key) {
  if (!db_ || Count() == 0) return false;
  std::string padded = key;
  padded.resize(kKeyLength, ' ');
  std::vector<char> k = Chars(padded);
  db_->DB_seek(k.data());
  if (db_->DB_found() != 1) return false;
  RecordBlock b = Current();
  std::string found(b.key, strnlen(b.key, sizeof b.key));
  found.resize(kKeyLength, ' ');
  return Folded(found) == Folded(padded);
}

std::vector<RecordBlock> ChartTable::FindPrefix(const std::string& prefix, bool with_deleted) {
  std::vector<RecordBlock> out;
  if (!db_ || Count() == 0) return out;
  std::vector<char> k = Chars(prefix);
  db_->DB_seek(k.data());
  if (db_->DB_found() != 1) return out;
  const std::string folded = Folded(prefix);
  for (int32_t pos = db_->DB_recno(), n = Count(); pos < n; ++pos) {
    db_->DB_goto(pos);
    RecordBlock b = Current();
    std::string key(b.key, strnlen(b.key, sizeof b.key));
    if (Folded(key).compare(0, folded.size(), folded) != 0) break;
    if (with_deleted || !CurrentDeleted()) out.push_back(b);
  }
  return out;
}

void ChartTable::ForEach(const std::function<void(const RecordBlock&, bool)>& fn) {
  if (!db_) return;
  for (int32_t pos = 0, n = Count(); pos < n; ++pos) {
    db_->DB_goto(pos);
    fn(Current(), CurrentDeleted());
  }
}

RecordBlock ChartTable::Current() {
  RecordBlock b;
  std::memset(&b, 0, sizeof b);
  db_->DB_DBFtoC(reinterpret_cast<char*>(&b));
  return b;
}

bool ChartTable::CurrentDeleted() { return db_->DB_deleted() != 0; }

void ChartTable::Rewrite(const RecordBlock& block, bool key_changed) {
  Changed();
  RecordBlock b = block;
  db_->DB_CtoDBF(reinterpret_cast<char*>(&b));
  db_->DB_write();
  if (key_changed) Reindex();
}

void ChartTable::Append(const RecordBlock& block) {
  Changed();
  RecordBlock b = block;
  db_->DB_CtoDBF(reinterpret_cast<char*>(&b));
  db_->DB_append();
}

void ChartTable::AppendMany(const std::vector<RecordBlock>& blocks) {
  Changed();
  if (blocks.empty()) return;
  if (blocks.size() == 1) return Append(blocks[0]);
  // Appending through the index shifts entries one by one; append to the bare table instead
  // and build the index once at the end.
  Close();
  {
    std::string table = LibraryPath(path_);
    std::vector<char> t = Chars(table), none = Chars("");
    TLedrix bare(HostModule());
    if (bare.DB_use(t.data(), none.data()) != 0)
      throw MachineError(fmt::format("table: '{}' could not be opened", path_));
    Progress progress("importing", static_cast<int64_t>(blocks.size()));
    for (const RecordBlock& block : blocks) {
      RecordBlock b = block;
      bare.DB_CtoDBF(reinterpret_cast<char*>(&b));
      bare.DB_append();
      progress.Step();
    }
    bare.DB_close();
  }
  std::error_code ec;
  fs::remove(index_, ec);
  OpenLibrary();
}

void ChartTable::MarkDeleted(bool deleted) {
  Changed();
  if (deleted) db_->DB_delete();
  else db_->DB_recall();
}

void ChartTable::Pack() {
  Changed();
  Progress progress("packing", 0);
  db_->DB_pack();
}

void ChartTable::Reindex() {
  Changed();
  Progress progress("indexing", 0);
  db_->DB_reindex();
}

}  // namespace host
