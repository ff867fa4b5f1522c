// SPDX-License-Identifier: MIT
// The practice behind the web pages; see practice.h. This is the one file of the web
// application that calls the chart table, the parsers and the chart assembly.
#include "web/practice.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/model/birth_data.h"
#include "engine/reports/chart_lines.h"
#include "engine/practice/person_lookup.h"
#include "engine/practice/csv_import.h"
#include "engine/practice/csv_rows.h"
#include "engine/text/errors.h"
#include "engine/forecast/forecast_charts.h"
#include "engine/reports/json_report.h"
#include "engine/wheel/svg_wheel.h"
#include "engine/text/text_codec.h"
#include "engine/text/transliterate.h"
#include "engine/wheel/wheel_render.h"
#include "file_io.h"
#include "ledrix.h"

namespace host::web {
namespace {

// Dates, times, the zone and the coordinates leave the record as text; the other fields are copied
// as they stand. Fields uses this to fill the form that Save later takes back.
ClientFields FieldsOf(const Person& p) {
  ClientFields f;
  f.key = p.key;
  f.name = p.name;
  f.date = ShowDate(p.date);
  f.time = ShowTime(p.time);
  // The table's own forms: they read back through the same parsers unchanged.
  f.zone = ZoneText(p.zone);
  f.lon = LongitudeText(p.lon);
  f.lat = LatitudeText(p.lat);
  f.place = p.place;
  f.country = p.country;
  f.source = p.source;
  f.notes = p.notes;
  return f;
}

Settings SettingsOf(const ChartChoice& c) {
  Settings s;
  s.house_system = HouseSystemCode("houses", c.houses);
  s.sidereal = c.sidereal;
  s.mean_node = c.mean_node;
  s.ephemeris = ParseSkySource("ephemeris", c.ephemeris);
  if (!c.ayanamsa.empty()) {
    s.ayanamsa = ParseAyanamsa("ayanamsa", c.ayanamsa);
    s.sidereal = true;
  }
  if (!c.bodies.empty()) s.points = ParsePoints("bodies", c.bodies);
  CheckAyanamsaSource(s, "ayanamsa");
  return s;
}

}  // namespace

// Nothing is opened here, so a path that cannot be opened shows only at the first call that needs
// the table.
Practice::Practice(const TablePath& where) : where_(where) {}

std::shared_ptr<const ClientRows> Practice::SettledRows() {
  // While the file keeps the stamp the rows were read at, they are the table as it is (no
  // writer has touched it since), and the table is not opened: opening it maps its files, and
  // each unmapping stops every thread of the server for the processor caches' sake.
  platform::File file(platform::OpenForReading(ResolvedTablePath(where_.path).c_str()));
  platform::FileStamp now;
  if (!file.IsOpen() || !platform::GetFileStamp(file.Get(), &now)) return nullptr;
  std::lock_guard<std::mutex> lock(rows_mu_);
  return rows_ && rows_->Current(now) ? rows_ : nullptr;
}

std::shared_ptr<const ClientRows> Practice::RowsOf(ChartTable& table, bool wait) {
  std::unique_lock<std::mutex> lock(rows_mu_, std::defer_lock);
  if (wait) lock.lock();
  else if (!lock.try_lock()) return nullptr;
  // One reader reads a changed table; the others wait for its rows rather than each reading
  // every record again (or, wanting one record, seek it in the table meanwhile).
  if (!rows_ || !rows_->Current(table)) rows_ = std::make_shared<const ClientRows>(table);
  return rows_;
}

std::optional<std::pair<RecordBlock, bool>> Practice::Record(const std::string& k) {
  if (std::shared_ptr<const ClientRows> rows = SettledRows()) {
    const size_t i = rows->Find(k);
    if (i == rows->size()) return std::nullopt;
    return std::make_pair(rows->record(i), rows->deleted(i));
  }
  std::shared_lock<TableLock> shared(table_lock_);
  ChartTable table(where_, Access::kRead);
  // Just after a change the stamp may not tell the next one yet, and another reader may be
  // reading the rows: the record is looked up in the table, and the rows are read once it has
  // settled.
  std::shared_ptr<const ClientRows> rows = ClientRows::Keepable(table) ? RowsOf(table, false) : nullptr;
  if (!rows) {
    if (!table.Seek(k)) return std::nullopt;
    return std::make_pair(table.Current(), table.CurrentDeleted());
  }
  const size_t i = rows->Find(k);
  if (i == rows->size()) return std::nullopt;
  return std::make_pair(rows->record(i), rows->deleted(i));
}

ClientList Practice::List(const std::string& query, bool with_deleted, size_t first, size_t count) {
  ClientList list;
  list.first = first;
  const std::string wanted = SearchFolded(query);
  std::shared_ptr<const ClientRows> rows = SettledRows();
  if (!rows) {
    std::shared_lock<TableLock> shared(table_lock_);
    ChartTable table(where_, Access::kRead);
    rows = RowsOf(table, true);
  }
  list.deleted = rows->deleted_count();
  // Without a search the counts are known: only the rows of the page are looked at.
  if (wanted.empty()) {
    list.total = rows->size() - (with_deleted ? 0 : rows->deleted_count());
    for (size_t i = 0, seen = 0, n = rows->size(); i < n && list.rows.size() < count; ++i) {
      if (rows->deleted(i) && !with_deleted) continue;
      if (seen++ >= first) list.rows.push_back(rows->row(i));
    }
    return list;
  }
  // The search runs over rows that no one changes, with the table let go.
  for (size_t i = 0, n = rows->size(); i < n; ++i) {
    if (rows->deleted(i) && !with_deleted) continue;
    if (!rows->Matches(i, wanted)) continue;
    if (list.total >= first && list.rows.size() < count) list.rows.push_back(rows->row(i));
    ++list.total;
  }
  return list;
}

std::optional<ClientFields> Practice::Fields(const std::string& key, bool* deleted) {
  std::string k = ToTableKey("key", key);
  const std::optional<std::pair<RecordBlock, bool>> found = Record(k);
  if (!found) return std::nullopt;
  if (deleted) *deleted = found->second;
  return FieldsOf(FromBlock(found->first));
}

std::unique_ptr<ClientChart> Practice::Chart(const std::string& key, const ChartChoice& choice) {
  std::string k = ToTableKey("key", key);
  Settings settings = SettingsOf(choice);
  auto c = std::make_unique<ClientChart>();
  const std::optional<std::pair<RecordBlock, bool>> found = Record(k);
  if (!found) return nullptr;
  c->deleted = found->second;
  const RecordBlock& block = found->first;
  c->person = FromBlock(block);
  c->view.title = PersonTitle(c->person);
  if (c->deleted) return c;
  c->chart = std::make_unique<host::Chart>(CastChart(block, settings));
  ChartView& view = c->view;
  view.kind = "natal";
  view.lines = {BirthLine("Born", c->person), UniversalTimeLine(c->chart->radix)};
  view.person = c->person;
  view.chart = c->chart.get();
  BuildView(&view);
  c->house_note = HouseNote(*c->chart);
  return c;
}

std::unique_ptr<host::Chart> Practice::Combined(const std::vector<std::string>& keys, bool meld,
                                                const MeldPlace& place, const ChartChoice& choice,
                                                std::vector<std::string>* names) {
  const Settings settings = SettingsOf(choice);
  std::shared_lock<TableLock> shared(table_lock_);
  ChartTable table(where_, Access::kRead);
  return CastCombined(table, keys, meld, place, settings, names);
}

std::string Practice::WheelSvg(const ClientChart& c) { return SvgWheel(c.view); }

namespace {

// The renderer writes files: it draws into a folder of our own (mode 0700, a fresh name under
// the temporary folder), and the file is read back and removed with the folder.
std::string Rendered(const ClientChart& c, bool png) {
  std::error_code ec;
  std::string tmpl = (std::filesystem::temp_directory_path(ec) / "orbexa-wheel-XXXXXX").string();
  // mkdtemp writes the fresh name over the X's in tmpl itself, which is why dir is built from tmpl
  // only afterwards.
  if (ec || mkdtemp(tmpl.data()) == nullptr)
    throw MachineError("no temporary folder for the wheel: " + std::string(std::strerror(errno)));
  const std::filesystem::path dir = tmpl, file = dir / (png ? "wheel.png" : "wheel.pdf");
  std::string bytes;
  try {
    if (png) WritePngWheel(c.view, file.string(), 0);
    else WritePdfWheel(c.view, file.string());
    std::ifstream in(file, std::ios::binary);
    // A file that did not open reads as empty, and the test for empty bytes below turns that into
    // a MachineError.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (...) {
    // The form with an error code is used so that a failed removal does not replace the exception
    // being passed on.
    std::filesystem::remove_all(dir, ec);
    throw;
  }
  std::filesystem::remove_all(dir, ec);
  if (bytes.empty()) throw MachineError("the wheel could not be drawn");
  return bytes;
}

}  // namespace

std::string Practice::WheelPng(const ClientChart& c) { return Rendered(c, true); }

std::string Practice::WheelPdf(const ClientChart& c) { return Rendered(c, false); }

std::string Practice::ChartJson(const ClientChart& c) { return JsonDocument(host::ChartJson(c.view)); }

// The atlas has its own mutex, so a place lookup does not wait for work on the table.
ClientCheck Practice::Check(const ClientFields& f) {
  std::lock_guard<std::mutex> lock(atlas_mu_);
  return CheckClient(f, &atlas_);
}

ReturnPlace Practice::ReturnPlaceOf(const ReturnPlaceText& text, const ReturnPlaceFields& fields) {
  std::lock_guard<std::mutex> lock(atlas_mu_);
  return ReadReturnPlace(text, fields, &atlas_);
}

Practice::Suggestions Practice::SuggestPlaces(const std::string& query, size_t limit) {
  Suggestions s;
  std::lock_guard<std::mutex> lock(atlas_mu_);
  // This stands outside the try: a failure to open the atlas reaches the caller, while a query
  // that Find refuses becomes the note.
  if (!atlas_) atlas_.emplace(Atlas::DefaultPath());
  try {
    PlaceMatches m = atlas_->Find("place", query, limit);
    s.places = std::move(m.places);
    s.total = m.total;
  } catch (const InputError& e) {
    s.note = e.what();
  }
  return s;
}

ClientCheck Practice::Save(const std::string& old_key, const ClientFields& f, std::string* saved_key) {
  ClientCheck checked = Check(f);
  FieldErrors& errors = checked.errors;
  if (!errors.empty()) return checked;
  const Person& p = checked.person;

  RecordBlock b = ToBlock(p);
  std::unique_lock<TableLock> alone(table_lock_);
  if (old_key.empty()) {
    ChartTable table(where_, Access::kCreate);
    if (table.Seek(b.key)) {
      errors["key"] = fmt::format("key: '{}' is already in the table{}", f.key,
                                  table.CurrentDeleted() ? " (deleted; recall it first)" : "");
      return checked;
    }
    table.Append(b);
  } else {
    std::string old_k = ToTableKey("key", old_key);
    ChartTable table(where_, Access::kWrite);
    if (!table.Seek(old_k)) throw InputError(fmt::format("key: '{}' is not in the table", old_key));
    bool key_changed = std::string(b.key) != old_k;
    if (key_changed) {
      if (table.Seek(b.key)) {
        errors["key"] = fmt::format("key: '{}' is already in the table", f.key);
        return checked;
      }
      table.Seek(old_k);  // back to the record being changed
    }
    table.Rewrite(b, key_changed);
  }
  *saved_key = FromTableText(b.key, sizeof b.key);
  return checked;
}

bool Practice::SetDeleted(const std::string& key, bool deleted) {
  std::string k = ToTableKey("key", key);
  std::unique_lock<TableLock> alone(table_lock_);
  ChartTable table(where_, Access::kWrite);
  if (!table.Seek(k)) return false;
  if (table.CurrentDeleted() == deleted)
    throw InputError(fmt::format("key: '{}' is {}", key, deleted ? "deleted already" : "not deleted"));
  table.MarkDeleted(deleted);
  return true;
}

std::string Practice::ExportCsv(bool with_deleted) {
  std::shared_lock<TableLock> shared(table_lock_);
  ChartTable table(where_, Access::kRead);
  std::string text = CsvLine(CsvHeader());
  table.ForEach([&](const RecordBlock& b, bool deleted) {
    if (!deleted || with_deleted) AppendCsvRow(FromBlock(b, Unreadable::kKeep), &text);
  });
  return text;
}

Practice::Imported Practice::ImportCsv(const std::string& csv) {
  std::unique_lock<TableLock> alone(table_lock_);
  const ImportOutcome outcome =
      host::ImportCsv([&] { return csv; }, "standard input", where_, ImportOptions{}, nullptr);
  Imported r;
  r.done = outcome.status == 0;
  r.bad_input = outcome.status == 2;
  // What the command would have said: its report, or its lines on standard error, each line
  // without the program's name and the kind of line that the terminal needs before it.
  const std::string said = r.done ? outcome.said : RefusalLines(outcome);
  std::string message;
  for (size_t at = 0; at < said.size();) {
    size_t end = said.find('\n', at);
    if (end == std::string::npos) end = said.size();
    std::string line = said.substr(at, end - at);
    for (const char* prefix : {"orbexa: error: ", "orbexa: failed: ", "orbexa: skipped: "})
      if (line.rfind(prefix, 0) == 0) line.erase(0, std::strlen(prefix));
    while (!line.empty() && line.back() == '\r') line.pop_back();
    message += (message.empty() ? "" : "\n") + line;
    at = end + 1;
  }
  r.message = message;
  return r;
}

int32_t Practice::Pack() {
  std::unique_lock<TableLock> alone(table_lock_);
  ChartTable table(where_, Access::kWrite);
  int32_t before = table.Count();
  table.Pack();
  return before - table.Count();
}

// Splits the joined names at each comma and space. For "placidus, koch" the first end is 8 and pos
// becomes 10; no separator follows, so end is the length 14, "koch" is taken, and pos 16 ends the
// loop.
std::vector<std::string> Practice::HouseSystems() {
  std::vector<std::string> out;
  std::string all = HouseSystemNames();
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find(", ", pos);
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(pos, end - pos));
    pos = end + 2;
  }
  return out;
}

}  // namespace host::web
