// The practice behind the web pages; see practice.h. This is the one file of the web
// application that calls the chart table, the parsers and the chart assembly.
#include "practice.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "../birth_data.h"
#include "../chart_output.h"
#include "../commands.h"
#include "../csv_import.h"
#include "../csv_rows.h"
#include "../errors.h"
#include "../json_report.h"
#include "../svg_wheel.h"
#include "../text_codec.h"
#include "../wheel_render.h"
#include "ledrix.h"

namespace host::web {
namespace {

// A code page 1252 text as the search compares it: upper case, accents folded.
std::string Folded(std::string cp1252) {
  cp1252 = UpperCp1252(cp1252);
  packaccent(cp1252.data());
  return cp1252;
}

template <size_t N>
std::string Slot(const char (&slot)[N]) {
  size_t n = 0;
  while (n < N && slot[n] != '\0') ++n;
  return std::string(slot, n);
}

ClientRow RowOf(const RecordBlock& b, bool deleted) {
  ClientRow row;
  row.deleted = deleted;
  row.key = FromTableText(b.key, sizeof b.key);
  try {
    Person p = FromBlock(b);
    row.name = p.name;
    row.born = ShowDate(p.date) + " " + ShowTime(p.time);
    row.place = p.place + (p.country.empty() ? "" : " (" + p.country + ")");
  } catch (const InputError& e) {
    row.name = FromTableText(b.name, sizeof b.name);
    row.born = e.what();
  }
  return row;
}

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
  return s;
}

}  // namespace

const std::vector<FieldInfo>& ClientFieldList() {
  static const std::vector<FieldInfo> kFields = {
      {"key", "Key", &ClientFields::key, "one word, at most 16 characters"},
      {"name", "Name", &ClientFields::name, "at most 40 characters"},
      {"date", "Birth date", &ClientFields::date, "YYYY-MM-DD"},
      {"time", "Local time", &ClientFields::time, "HH:MM or HH:MM:SS"},
      {"zone", "Zone", &ClientFields::zone, "hours from UTC, east positive: -3, +5:30, or 03w00"},
      {"lon", "Longitude", &ClientFields::lon, "degrees, east positive: -46.633, 46W38, or 046w38"},
      {"lat", "Latitude", &ClientFields::lat, "degrees, north positive: -23.55, or 23s33"},
      {"place", "Place", &ClientFields::place, "at most 40 characters"},
      {"country", "Country", &ClientFields::country, "two letters"},
      {"source", "Source", &ClientFields::source, "where the data come from, at most 20 characters"},
      {"notes", "Notes", &ClientFields::notes, "at most 105 characters"},
  };
  return kFields;
}

Practice::Practice(const TablePath& where) : where_(where) {}

ClientList Practice::List(const std::string& query, bool with_deleted, size_t first, size_t count) {
  ClientList list;
  list.first = first;
  std::string wanted;
  try {
    wanted = Folded(ToTableText("search", query, 40));
  } catch (const InputError& e) {
    list.note = e.what();  // nothing can match it
    return list;
  }
  std::lock_guard<std::mutex> lock(mu_);
  ChartTable table(where_, Access::kRead);
  table.ForEach([&](const RecordBlock& b, bool deleted) {
    if (deleted) ++list.deleted;
    if (deleted && !with_deleted) return;
    if (!wanted.empty()) {
      bool match = Folded(Slot(b.key)).rfind(wanted, 0) == 0 ||
                   Folded(Slot(b.name)).find(wanted) != std::string::npos ||
                   Folded(Slot(b.place)).find(wanted) != std::string::npos;
      if (!match) return;
    }
    if (list.total >= first && list.rows.size() < count) list.rows.push_back(RowOf(b, deleted));
    ++list.total;
  });
  return list;
}

std::optional<ClientFields> Practice::Fields(const std::string& key, bool* deleted) {
  std::string k = ToTableKey("key", key);
  std::lock_guard<std::mutex> lock(mu_);
  ChartTable table(where_, Access::kRead);
  if (!table.Seek(k)) return std::nullopt;
  if (deleted) *deleted = table.CurrentDeleted();
  return FieldsOf(FromBlock(table.Current()));
}

std::unique_ptr<ClientChart> Practice::Chart(const std::string& key, const ChartChoice& choice) {
  std::string k = ToTableKey("key", key);
  Settings settings = SettingsOf(choice);
  auto c = std::make_unique<ClientChart>();
  RecordBlock block;
  {
    std::lock_guard<std::mutex> lock(mu_);
    ChartTable table(where_, Access::kRead);
    if (!table.Seek(k)) return nullptr;
    c->deleted = table.CurrentDeleted();
    block = table.Current();
    c->person = FromBlock(block);
    c->view.title = PersonTitle(c->person);
    if (c->deleted) return c;
    c->chart = std::make_unique<host::Chart>(CastChart(block, settings));
  }
  ChartView& view = c->view;
  view.kind = "natal";
  view.lines = {BirthLine("Born", c->person), UniversalTimeLine(c->chart->radix)};
  view.person = c->person;
  view.chart = c->chart.get();
  BuildView(&view);
  c->house_note = HouseNote(*c->chart);
  return c;
}

std::string Practice::WheelSvg(const ClientChart& c) { return SvgWheel(c.view); }

namespace {

// The renderer writes files: it draws into a folder of our own (mode 0700, a fresh name under
// the temporary folder), and the file is read back and removed with the folder.
std::string Rendered(const ClientChart& c, bool png) {
  std::error_code ec;
  std::string tmpl = (std::filesystem::temp_directory_path(ec) / "orbexa-wheel-XXXXXX").string();
  if (ec || mkdtemp(tmpl.data()) == nullptr)
    throw MachineError("no temporary folder for the wheel: " + std::string(std::strerror(errno)));
  const std::filesystem::path dir = tmpl, file = dir / (png ? "wheel.png" : "wheel.pdf");
  std::string bytes;
  try {
    if (png) WritePngWheel(c.view, file.string(), 0);
    else WritePdfWheel(c.view, file.string());
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (...) {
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

std::string Practice::ChartJson(const ClientChart& c) { return host::ChartJson(c.view).dump(2) + "\n"; }

FieldErrors Practice::Save(const std::string& old_key, const ClientFields& f, std::string* saved_key) {
  FieldErrors errors;
  auto check = [&errors](const char* field, const auto& fn) {
    try {
      fn();
    } catch (const InputError& e) {
      errors[field] = e.what();
    }
  };
  Person p;
  check("key", [&] { ToTableKey("key", f.key); });
  p.key = f.key;
  check("date", [&] { p.date = ParseDate("date", f.date); });
  check("time", [&] { p.time = ParseTime("time", f.time); });
  check("zone", [&] { p.zone = ParseZone("zone", f.zone); });
  check("lon", [&] { p.lon = ParseLongitude("longitude", f.lon); });
  check("lat", [&] { p.lat = ParseLatitude("latitude", f.lat); });
  // The texts, each through the record's own conversion alone, so that a refusal is the field's.
  struct Text {
    const char* field;
    std::string Person::*person;
    const std::string ClientFields::*form;
  };
  const Text texts[] = {{"name", &Person::name, &ClientFields::name},
                        {"place", &Person::place, &ClientFields::place},
                        {"country", &Person::country, &ClientFields::country},
                        {"source", &Person::source, &ClientFields::source},
                        {"notes", &Person::notes, &ClientFields::notes}};
  for (const Text& t : texts) {
    p.*t.person = f.*t.form;
    check(t.field, [&] {
      Person one;
      one.*t.person = f.*t.form;
      ToBlock(one);
    });
  }
  if (!errors.empty()) return errors;

  RecordBlock b = ToBlock(p);
  std::lock_guard<std::mutex> lock(mu_);
  if (old_key.empty()) {
    ChartTable table(where_, Access::kCreate);
    if (table.Seek(b.key)) {
      errors["key"] = fmt::format("key: '{}' is already in the table{}", f.key,
                                  table.CurrentDeleted() ? " (deleted; recall it first)" : "");
      return errors;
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
        return errors;
      }
      table.Seek(old_k);  // back to the record being changed
    }
    table.Rewrite(b, key_changed);
  }
  *saved_key = FromTableText(b.key, sizeof b.key);
  return errors;
}

bool Practice::SetDeleted(const std::string& key, bool deleted) {
  std::string k = ToTableKey("key", key);
  std::lock_guard<std::mutex> lock(mu_);
  ChartTable table(where_, Access::kWrite);
  if (!table.Seek(k)) return false;
  if (table.CurrentDeleted() == deleted)
    throw InputError(fmt::format("key: '{}' is {}", key, deleted ? "deleted already" : "not deleted"));
  table.MarkDeleted(deleted);
  return true;
}

std::string Practice::ExportCsv(bool with_deleted) {
  std::lock_guard<std::mutex> lock(mu_);
  ChartTable table(where_, Access::kRead);
  std::string text = CsvLine(CsvHeader());
  table.ForEach([&](const RecordBlock& b, bool deleted) {
    if (!deleted || with_deleted) AppendCsvRow(FromBlock(b), &text);
  });
  return text;
}

Practice::Imported Practice::ImportCsv(const std::string& csv) {
  std::lock_guard<std::mutex> lock(mu_);
  const ImportOutcome outcome =
      host::ImportCsv([&] { return csv; }, "standard input", where_, ImportOptions{}, nullptr);
  Imported r;
  r.done = outcome.status == 0;
  r.bad_input = outcome.status == 2;
  // What the command would have said: its report, or its lines on standard error without the
  // program's name before the first.
  std::string said = r.done ? outcome.said : RefusalLines(outcome);
  for (const char* prefix : {"orbexa: error: ", "orbexa: failed: "})
    if (said.rfind(prefix, 0) == 0) said.erase(0, std::strlen(prefix));
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
  r.message = said;
  return r;
}

int32_t Practice::Pack() {
  std::lock_guard<std::mutex> lock(mu_);
  ChartTable table(where_, Access::kWrite);
  int32_t before = table.Count();
  table.Pack();
  return before - table.Count();
}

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
