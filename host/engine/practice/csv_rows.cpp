// SPDX-License-Identifier: MIT
// CSV of the chart table; see csv_rows.h.
#include "engine/practice/csv_rows.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>

#include <fmt/format.h>

#include "engine/text/errors.h"
#include "engine/text/echo.h"
#include "ledrix.h"
#include "engine/places/placed_person.h"
#include "engine/text/transliterate.h"

namespace host {
namespace {

enum Column { kKey, kName, kPlace, kCountry, kDate, kTime, kZone, kLon, kLat, kSource, kNotes };
constexpr int kColumnCount = kNotes + 1;
const char* const kColumns[kColumnCount] = {"key",  "name",      "place",    "country",
                                            "date", "time",      "zone",     "longitude",
                                            "latitude", "source", "notes"};
// Without a key column the keys are made from the names.
constexpr Column kRequired[] = {kDate, kTime};
// The text columns, which --transliterate looks at.
constexpr Column kTexts[] = {kKey, kName, kPlace, kCountry, kSource, kNotes};

// Other names spreadsheets and other programs give our columns, as Normalised gives them.
constexpr std::pair<Column, const char*> kCommonNames[] = {
    {kKey, "id"},          {kKey, "code"},          {kKey, "chartkey"},
    {kName, "fullname"},   {kName, "person"},       {kName, "personname"},
    {kPlace, "birthplace"}, {kPlace, "placeofbirth"}, {kPlace, "city"},
    {kPlace, "town"},      {kPlace, "location"},    {kCountry, "countrycode"},
    {kDate, "birthdate"},  {kDate, "dateofbirth"},  {kDate, "dob"},
    {kDate, "birthday"},   {kDate, "born"},         {kTime, "birthtime"},
    {kTime, "timeofbirth"}, {kTime, "tob"},         {kZone, "timezone"},
    {kZone, "tz"},         {kZone, "utcoffset"},    {kZone, "offset"},
    {kLon, "lon"},         {kLon, "long"},          {kLon, "lng"},
    {kLat, "lat"},         {kSource, "datasource"}, {kSource, "sourcenotes"},
    {kNotes, "note"},      {kNotes, "comment"},     {kNotes, "comments"},
    {kNotes, "remarks"},
};

// A header as it is compared: lower case, without blanks, underscores, hyphens and points.
std::string Normalised(const std::string& header) {
  std::string name;
  for (char c : header)
    if (c != ' ' && c != '_' && c != '-' && c != '.')
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

int ColumnNamed(const std::string& name) {
  for (int k = 0; k < kColumnCount; ++k)
    if (name == kColumns[k]) return k;
  return -1;
}

}  // namespace

// Where each column is in the file's rows (-1: not there), from the header row.
struct HeaderMap {
  int at[kColumnCount];
  std::vector<bool> unnamed;  // file columns without a name, which must stay empty
};

namespace {

HeaderMap ReadHeader(const CsvRecord& header, const std::string& source,
                     const std::vector<std::pair<std::string, std::string>>& mapped) {
  HeaderMap map;
  std::fill(std::begin(map.at), std::end(map.at), -1);
  map.unnamed.assign(header.fields.size(), false);
  for (size_t i = 0; i < header.fields.size(); ++i) {
    const std::string name = Normalised(header.fields[i]);
    if (name.empty()) {
      map.unnamed[i] = true;
      continue;
    }
    int column = -1;
    for (const auto& [ours, theirs] : mapped)
      if (Normalised(theirs) == name) column = ColumnNamed(ours);
    if (column < 0) column = ColumnNamed(name);
    for (const auto& [k, common] : kCommonNames)
      if (column < 0 && name == common) column = k;
    if (column < 0)
      throw InputError(fmt::format("{}: header: '{}' is not a column ({}; --map COLUMN=HEADER "
                                   "names a column of the file)", source,
                                   Escaped(header.fields[i]), fmt::join(kColumns, ", ")));
    if (map.at[column] >= 0)
      throw InputError(fmt::format("{}: header: column '{}' is given twice ('{}' and '{}')",
                                   source, kColumns[column],
                                   Escaped(header.fields[static_cast<size_t>(map.at[column])]),
                                   Escaped(header.fields[i])));
    map.at[column] = static_cast<int>(i);
  }
  for (const auto& [ours, theirs] : mapped)
    if (map.at[ColumnNamed(ours)] < 0)
      throw InputError(fmt::format("{}: header: --map {}={}: the file has no column '{}'", source,
                                   ours, Escaped(theirs), Escaped(theirs)));
  for (Column k : kRequired)
    if (map.at[k] < 0)
      throw InputError(fmt::format("{}: header: the column '{}' is missing", source, kColumns[k]));
  if (map.at[kKey] < 0 && map.at[kName] < 0)
    throw InputError(fmt::format("{}: header: neither a 'key' nor a 'name' column (a key is made "
                                 "from the name when there is no key column)", source));
  return map;
}

// A key made from a name: its letters and digits, folded, in upper case, at most `width`.
std::string KeyFromName(const std::string& name, size_t width) {
  std::string key;
  for (char c : SearchFolded(name))
    if (key.size() < width && std::isalnum(static_cast<unsigned char>(c)) &&
        static_cast<unsigned char>(c) < 0x80)
      key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// `parse` of the text, also with a decimal comma (-46,633) where the text has one comma and
// no point; a refusal echoes the text as the file has it.
template <typename Parse>
int WithDecimalComma(Parse parse, const char* field, const std::string& text) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos ||
      text.find('.') != std::string::npos)
    return parse(field, text);
  std::string point = text;
  point[comma] = '.';
  try {
    return parse(field, point);
  } catch (const InputError&) {
    return parse(field, text);
  }
}

// The zone column: empty (none), an offset (also with a decimal comma) or an IANA name.
TypedZone RowZone(const std::string& text) {
  TypedZone z;
  if (text.empty()) return z;
  try {
    z.minutes = WithDecimalComma(ParseZone, "zone", text);
  } catch (const InputError&) {
    z = ReadZone("zone", text);
  }
  return z;
}

// The person of one row and its record block; throws InputError naming the column (without
// the row). `atlas` is loaded by the first row that needs it and kept for the others.
CsvPerson RowPerson(CsvRecord& r, const HeaderMap& map, const CsvReadOptions& options,
                    DateOrder order, std::optional<Atlas>* atlas, RecordBlock* block) {
  const size_t width = map.unnamed.size();
  if (r.fields.size() < width)
    throw InputError(fmt::format("has {} fields, the header {}", r.fields.size(), width));
  for (size_t i = 0; i < r.fields.size(); ++i) {
    const bool beyond = i >= width;
    if ((beyond || map.unnamed[i]) && !r.fields[i].empty())
      throw InputError(fmt::format("field {} holds '{}' under no column name", i + 1,
                                   Escaped(r.fields[i])));
  }
  std::string values[kColumnCount];
  for (int k = 0; k < kColumnCount; ++k)
    if (map.at[k] >= 0) values[k] = FromSheetSafe(std::move(r.fields[static_cast<size_t>(map.at[k])]));
  CsvPerson out;
  out.row = r.row;
  if (options.transliterate) {
    std::string plain;
    for (Column k : kTexts) {
      if (TransliterateForTable(values[k], &plain)) {
        out.transliterated.push_back({kColumns[k], values[k], plain});
        values[k] = plain;
      }
    }
  }
  Person p;
  // The texts are not looked at again: moved, not copied.
  p.key = std::move(values[kKey]);
  if (map.at[kKey] < 0) {
    out.key_made = true;
    out.name = values[kName];
    p.key = "-";  // made once the row is good (KeyMaker)
  }
  if (p.key.empty()) throw InputError("key: the key is empty");
  p.name = std::move(values[kName]);
  p.place = std::move(values[kPlace]);
  p.country = std::move(values[kCountry]);
  p.source = std::move(values[kSource]);
  p.notes = std::move(values[kNotes]);
  p.date = ParseSheetDate("date", values[kDate], order);
  p.time = ParseSheetTime("time", values[kTime]);
  // Place, coordinates and zone as `table add --place` settles them: typed coordinates win,
  // empty ones and an empty zone come from the atlas place; a zone name gives its offset at
  // the row's local date and time.
  PlaceRequest request;
  values[kPlace] = p.place;
  if (!p.place.empty()) request.place = p.place;
  if (!p.country.empty()) request.country = p.country;
  if (!values[kLon].empty())
    request.lon = WithDecimalComma(ParseLongitude, "longitude", values[kLon]);
  if (!values[kLat].empty())
    request.lat = WithDecimalComma(ParseLatitude, "latitude", values[kLat]);
  request.zone = RowZone(values[kZone]);
  request.time_text = values[kTime];
  // A row has no --dst to choose a reading of a skipped or repeated time: its zone column does.
  static const PlaceFieldNames kNames{"place", "longitude", "latitude", "zone", "time", ""};
  const BirthSource settled = SettlePlace(request, kNames, atlas, &p);
  if (settled.placed && settled.placed->others_total > 0) {
    const PlacedBirth& b = *settled.placed;
    const std::string others = fmt::format(
        "'{}' names {} places; ", Escaped(values[kPlace]), b.others_total + 1);
    if (options.strict_places)
      throw InputError(fmt::format("place: {}the first is {}, then {} (give the country or the "
                                   "coordinates)", others, PlaceLabel(b.place),
                                   PlaceLabel(b.others.front())));
    out.place_note = others + "took " + PlaceLabel(b.place);
  }
  *block = ToBlock(p);
  out.key = std::move(p.key);
  return out;
}

// The good rows whose key an earlier good row has (`folded[i]` is the key of out->people[i])
// become bad rows naming that first row; the bad rows stay in the file's order.
void DropRepeatedKeys(const std::vector<FoldedKey>& folded, const std::string& source,
                      CsvPeople* out) {
  const std::vector<uint32_t> first = FirstOfRepeatedKeys(folded);
  if (first.empty()) return;
  for (size_t i = 0; i < out->people.size(); ++i) {
    if (first[i] == UINT32_MAX) continue;
    const CsvPerson& p = out->people[i];
    out->bad.push_back(
        {p.row, RepeatedKeyMessage(source, p.row, p.key, out->people[first[i]].row)});
  }
  size_t kept = 0;
  for (size_t i = 0; i < out->people.size(); ++i) {
    if (first[i] != UINT32_MAX) continue;
    if (kept != i) {
      out->people[kept] = std::move(out->people[i]);
      out->blocks[kept] = out->blocks[i];
    }
    ++kept;
  }
  out->people.resize(kept);
  out->blocks.resize(kept);
  std::stable_sort(out->bad.begin(), out->bad.end(),
                   [](const BadRow& a, const BadRow& b) { return a.row < b.row; });
}

}  // namespace

FoldedKey FoldedKeyOf(const RecordBlock& block) {
  FoldedKey key;
  std::memcpy(key.bytes, block.key, sizeof key.bytes);
  packaccent(key.bytes);
  return key;
}

// Found by sorting the keys (on their first eight bytes as one number, then the rest) rather
// than by a map of 100,000 keys, whose look-ups miss the cache.
std::vector<uint32_t> FirstOfRepeatedKeys(const std::vector<FoldedKey>& folded) {
  struct Sorted {
    uint64_t prefix;
    uint32_t index;
  };
  std::vector<Sorted> sorted(folded.size());
  for (size_t i = 0; i < folded.size(); ++i) {
    uint64_t prefix = 0;
    for (size_t k = 0; k < 8; ++k) {
      prefix = prefix << 8 | static_cast<unsigned char>(folded[i].bytes[k]);
    }
    sorted[i] = {prefix, static_cast<uint32_t>(i)};
  }
  auto rest = [&](uint32_t i) { return folded[i].bytes + 8; };
  constexpr size_t kRest = sizeof(FoldedKey::bytes) - 8;
  std::sort(sorted.begin(), sorted.end(), [&](const Sorted& a, const Sorted& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int c = std::memcmp(rest(a.index), rest(b.index), kRest);
    return c != 0 ? c < 0 : a.index < b.index;
  });
  std::vector<uint32_t> first;
  for (size_t i = 1; i < sorted.size(); ++i) {
    const Sorted& a = sorted[i - 1];
    const Sorted& b = sorted[i];
    if (a.prefix != b.prefix || std::memcmp(rest(a.index), rest(b.index), kRest) != 0) continue;
    if (first.empty()) first.assign(folded.size(), UINT32_MAX);
    first[b.index] = first[a.index] != UINT32_MAX ? first[a.index] : a.index;
  }
  return first;
}

std::string RepeatedKeyMessage(const std::string& source, int row, const std::string& key,
                               int first_row) {
  return fmt::format("{}: row {}: key: '{}' is given twice (first in row {})", source, row,
                     Escaped(key), first_row);
}

DateOrder CheckCsvFile(CsvReader* reader, const std::string& source,
                       const CsvReadOptions& options, int64_t* rows) {
  CsvRecord r;
  if (!reader->Next(&r)) throw InputError(fmt::format("{}: no header row", source));
  // A fault of the file anywhere is told before one of its header.
  std::optional<HeaderMap> map;
  std::exception_ptr header_fault;
  try {
    map = ReadHeader(r, source, options.map);
  } catch (const InputError&) {
    header_fault = std::current_exception();
  }
  DateOrderFinder dates;
  const size_t date_at = map ? static_cast<size_t>(map->at[kDate]) : 0;
  int64_t n = 0;
  while (reader->Next(&r)) {
    ++n;
    if (map && options.date_order == DateOrder::kUnknown && date_at < r.fields.size())
      dates.Add(r.row, r.fields[date_at]);
  }
  if (header_fault) std::rethrow_exception(header_fault);
  *rows = n;
  return dates.Order(options.date_order, source);
}

CsvRowReader::CsvRowReader(CsvReader* reader, const std::string& source,
                           const CsvReadOptions& options, DateOrder order)
    : reader_(reader), source_(source), options_(options), order_(order),
      keys_(options.key_taken) {
  CsvRecord header;
  if (!reader_->Next(&header)) throw InputError(fmt::format("{}: no header row", source));
  map_ = std::make_unique<HeaderMap>(ReadHeader(header, source, options.map));
}

CsvRowReader::~CsvRowReader() = default;

bool CsvRowReader::Next(CsvPerson* person, RecordBlock* block, BadRow* bad) {
  if (!reader_->Next(&record_)) return false;
  bad->row = 0;
  try {
    *person = RowPerson(record_, *map_, options_, order_, &atlas_, block);
    if (person->key_made) {
      person->key = keys_.Make(person->name);
      std::memset(block->key, 0, sizeof block->key);
      std::memcpy(block->key, person->key.data(), person->key.size());
    }
  } catch (const InputError& e) {
    *bad = {record_.row, fmt::format("{}: row {}: {}", source_, record_.row, e.what())};
  }
  return true;
}

std::vector<std::string> CsvHeader() {
  return std::vector<std::string>(std::begin(kColumns), std::end(kColumns));
}

void AppendCsvRow(const Person& p, std::string* out) {
  // A field the record holds in no readable form is exported empty.
  auto shown = [&](const char* field, std::string text) {
    return p.unreadable.empty() || p.Unreadable(field) == nullptr ? text : std::string();
  };
  const std::string date = shown("birth date", ShowDate(p.date)),
                    time = shown("birth time", ShowTime(p.time)),
                    zone = shown("zone", ZoneText(p.zone)),
                    lon = shown("longitude", LongitudeText(p.lon)),
                    lat = shown("latitude", LatitudeText(p.lat));
  // The texts as a spreadsheet opens them without running them (SheetSafe); the birth texts
  // never begin as a formula does.
  std::string guarded[6];
  auto safe = [&](int i, const std::string& text) -> std::string_view {
    if (!NeedsSheetGuard(text)) return text;
    return guarded[i] = SheetSafe(text);
  };
  const std::string_view fields[] = {safe(0, p.key), safe(1, p.name), safe(2, p.place),
                                     safe(3, p.country), date, time, zone, lon, lat,
                                     safe(4, p.source), safe(5, p.notes)};
  AppendCsvLine(fields, out);
}

CsvPeople PeopleFromCsv(std::string_view text, const std::string& source,
                        const CsvReadOptions& options, Progress* progress) {
  int64_t rows = 0;
  CsvReader check(TextReader(text), options.encoding, source);
  const DateOrder order = CheckCsvFile(&check, source, options, &rows);

  CsvPeople out;
  if (progress != nullptr) progress->Stage("reading rows", rows);
  out.people.reserve(static_cast<size_t>(rows));
  out.blocks.reserve(static_cast<size_t>(rows));
  // Each good row's key as the index compares it (accents folded), for the keys given twice.
  std::vector<FoldedKey> folded;
  folded.reserve(static_cast<size_t>(rows));
  CsvReader reader(TextReader(text), options.encoding, source);
  CsvRowReader row_reader(&reader, source, options, order);
  CsvPerson person;
  RecordBlock block;
  BadRow bad;
  while (row_reader.Next(&person, &block, &bad)) {
    if (bad.row != 0) {
      out.bad.push_back(std::move(bad));
    } else {
      folded.push_back(FoldedKeyOf(block));
      out.people.push_back(std::move(person));
      out.blocks.push_back(block);
    }
    if (progress != nullptr) progress->Step();
  }
  DropRepeatedKeys(folded, source, &out);
  return out;
}

std::vector<std::pair<std::string, std::string>> ParseColumnMap(const std::string& field,
                                                                const std::string& text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(start, end - start);
    start = end + 1;
    if (entry.find_first_not_of(' ') == std::string::npos) continue;
    const size_t eq = entry.find('=');
    if (eq == std::string::npos)
      throw InputError(fmt::format("{}: '{}' is not COLUMN=HEADER", field, Escaped(entry)));
    const std::string ours = Normalised(entry.substr(0, eq));
    std::string theirs = entry.substr(eq + 1);
    theirs.erase(0, theirs.find_first_not_of(' '));
    theirs.erase(theirs.find_last_not_of(' ') + 1);
    if (ColumnNamed(ours) < 0)
      throw InputError(fmt::format("{}: '{}' is not a column ({})", field,
                                   Escaped(entry.substr(0, eq)), fmt::join(kColumns, ", ")));
    if (theirs.empty())
      throw InputError(fmt::format("{}: '{}' names no column of the file", field, Escaped(entry)));
    for (const auto& [o, t] : pairs)
      if (o == ours) throw InputError(fmt::format("{}: '{}' is mapped twice", field, ours));
    pairs.emplace_back(ours, theirs);
  }
  return pairs;
}

std::string KeyMaker::Make(const std::string& name) {
  constexpr size_t kWidth = sizeof RecordBlock::key - 1;
  std::string base = KeyFromName(name, kWidth);
  if (base.empty()) base = "ROW";
  std::string key = base;
  for (int n = 2; used_.count(key) != 0 || (taken_ && taken_(key)); ++n) {
    const std::string suffix = std::to_string(n);
    key = base.substr(0, std::min(base.size(), kWidth - suffix.size())) + suffix;
  }
  used_.insert(key);
  return key;
}

void ChoiceReport::Add(const CsvPerson& p) {
  constexpr size_t kListed = 100;
  auto add = [&](Listed* list, const std::string& line) {
    if (++list->count <= kListed) list->lines.push_back(fmt::format("  row {}: {}\n", p.row, line));
  };
  if (p.key_made) add(&made_, fmt::format("'{}' as {}", Escaped(p.name), Escaped(p.key)));
  if (!p.place_note.empty()) add(&places_, p.place_note);
}

std::string ChoiceReport::Lines() const {
  std::string out;
  auto list = [&](const char* title, const Listed& l) {
    if (l.count == 0) return;
    out += fmt::format("{} in {} rows:\n", title, l.count);
    for (const std::string& line : l.lines) out += line;
    if (l.count > l.lines.size()) out += fmt::format("  ... and {} more rows\n", l.count - l.lines.size());
  };
  list("Keys made from the names", made_);
  list("Places of a name that other places share (--strict-places refuses them)", places_);
  return out;
}

}  // namespace host
