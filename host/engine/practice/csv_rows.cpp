// CSV of the chart table; see csv_rows.h.
#include "engine/practice/csv_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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
constexpr Column kRequired[] = {kKey, kName, kDate, kTime, kZone, kLon, kLat};
// The text columns, which --transliterate looks at.
constexpr Column kTexts[] = {kKey, kName, kPlace, kCountry, kSource, kNotes};

// Where each column is in the file's rows (-1: not there), from the header row.
struct HeaderMap {
  int at[kColumnCount];
  std::vector<bool> unnamed;  // file columns without a name, which must stay empty
};

HeaderMap ReadHeader(const CsvRecord& header, const std::string& source) {
  HeaderMap map;
  std::fill(std::begin(map.at), std::end(map.at), -1);
  map.unnamed.assign(header.fields.size(), false);
  for (size_t i = 0; i < header.fields.size(); ++i) {
    std::string name;
    for (char c : header.fields[i])
      if (c != ' ') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.empty()) {
      map.unnamed[i] = true;
      continue;
    }
    int column = -1;
    for (int k = 0; k < kColumnCount; ++k)
      if (name == kColumns[k]) column = k;
    if (column < 0)
      throw InputError(fmt::format("{}: header: '{}' is not a column ({})", source,
                                   Escaped(header.fields[i]), fmt::join(kColumns, ", ")));
    if (map.at[column] >= 0)
      throw InputError(fmt::format("{}: header: column '{}' is given twice", source, Escaped(name)));
    map.at[column] = static_cast<int>(i);
  }
  for (Column k : kRequired)
    if (map.at[k] < 0)
      throw InputError(fmt::format("{}: header: the column '{}' is missing", source, kColumns[k]));
  return map;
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
  SettlePlace(request, kNames, atlas, &p);
  *block = ToBlock(p);
  out.key = std::move(p.key);
  return out;
}

// A key of the table as the index compares it (accents folded; zeros after the text).
struct FoldedKey {
  char bytes[sizeof RecordBlock::key];
};

// The good rows whose key an earlier good row has (`folded[i]` is the key of out->people[i])
// become bad rows naming that first row; the bad rows stay in the file's order. Found by
// sorting the keys (on their first eight bytes as one number, then the rest) rather than by a
// map of 100,000 keys, whose look-ups miss the cache.
void DropRepeatedKeys(const std::vector<FoldedKey>& folded, const std::string& source,
                      CsvPeople* out) {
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
  // first[i]: the index of the first row with the key of row i, when that is another row.
  std::vector<uint32_t> first;
  for (size_t i = 1; i < sorted.size(); ++i) {
    const Sorted& a = sorted[i - 1];
    const Sorted& b = sorted[i];
    if (a.prefix != b.prefix || std::memcmp(rest(a.index), rest(b.index), kRest) != 0) continue;
    if (first.empty()) first.assign(folded.size(), UINT32_MAX);
    first[b.index] = first[a.index] != UINT32_MAX ? first[a.index] : a.index;
  }
  if (first.empty()) return;
  for (size_t i = 0; i < out->people.size(); ++i) {
    if (first[i] == UINT32_MAX) continue;
    const CsvPerson& p = out->people[i];
    out->bad.push_back({p.row, fmt::format("{}: row {}: key: '{}' is given twice (first in row {})",
                                           source, p.row, Escaped(p.key),
                                           out->people[first[i]].row)});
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
  std::vector<CsvRecord> records = ReadCsv(text, options.encoding, source);
  if (records.empty()) throw InputError(fmt::format("{}: no header row", source));
  const HeaderMap map = ReadHeader(records[0], source);

  std::vector<std::pair<int, std::string_view>> dates;
  dates.reserve(records.size());
  const size_t date_at = static_cast<size_t>(map.at[kDate]);
  for (size_t i = 1; i < records.size(); ++i)
    if (date_at < records[i].fields.size()) dates.emplace_back(records[i].row, records[i].fields[date_at]);
  const DateOrder order = ColumnDateOrder(dates, options.date_order, source);

  CsvPeople out;
  if (progress != nullptr) progress->Stage("reading rows", static_cast<int64_t>(records.size() - 1));
  out.people.reserve(records.size() - 1);
  out.blocks.reserve(records.size() - 1);
  // Each good row's key as the index compares it (accents folded), for the keys given twice.
  std::vector<FoldedKey> folded;
  folded.reserve(records.size() - 1);
  std::optional<Atlas> atlas;
  for (size_t i = 1; i < records.size(); ++i) {
    CsvRecord& r = records[i];
    try {
      RecordBlock block;
      CsvPerson person = RowPerson(r, map, options, order, &atlas, &block);
      FoldedKey key;
      std::memcpy(key.bytes, block.key, sizeof key.bytes);
      packaccent(key.bytes);
      folded.push_back(key);
      out.people.push_back(std::move(person));
      out.blocks.push_back(block);
    } catch (const InputError& e) {
      out.bad.push_back({r.row, fmt::format("{}: row {}: {}", source, r.row, e.what())});
    }
    // The row's texts are not needed again.
    std::vector<std::string>().swap(r.fields);
    if (progress != nullptr) progress->Step();
  }
  DropRepeatedKeys(folded, source, &out);
  return out;
}

}  // namespace host
