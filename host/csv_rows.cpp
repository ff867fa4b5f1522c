// CSV of the chart table; see csv_rows.h.
#include "csv_rows.h"

#include <map>

#include <fmt/format.h>

#include "errors.h"

namespace host {
namespace {
const char* const kColumns[] = {"key",  "name",      "place",    "country", "date", "time",
                                "zone", "longitude", "latitude", "source",  "notes"};
const char* const kRequired[] = {"key", "name", "date", "time", "zone", "longitude", "latitude"};
}  // namespace

std::vector<std::vector<std::string>> ParseCsv(const std::string& text, const std::string& source) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, field_started = false;
  int line = 1, quote_line = 0;
  size_t i = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;  // byte order mark
  auto end_row = [&] {
    row.push_back(field);
    field.clear();
    field_started = false;
    bool blank = row.size() == 1 && row[0].empty();
    if (!blank) rows.push_back(row);
    row.clear();
  };
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        field += c;
      }
    } else if (c == '"' && !field_started) {
      quoted = true;
      field_started = true;
      quote_line = line;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      field_started = false;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_row();
      ++line;
    } else {
      field += c;
      field_started = true;
    }
  }
  if (quoted)
    throw InputError(fmt::format("{}: line {}: a quoted field is not closed", source, quote_line));
  if (field_started || !row.empty()) end_row();
  return rows;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    const std::string& f = fields[i];
    if (f.find_first_of(",\"\r\n") != std::string::npos || (!f.empty() && (f.front() == ' ' || f.back() == ' '))) {
      out += '"';
      for (char c : f) out += c == '"' ? std::string("\"\"") : std::string(1, c);
      out += '"';
    } else {
      out += f;
    }
  }
  return out + "\n";
}

std::vector<std::string> CsvHeader() { return std::vector<std::string>(std::begin(kColumns), std::end(kColumns)); }

std::vector<std::string> CsvRow(const Person& p) {
  return {p.key,
          p.name,
          p.place,
          p.country,
          ShowDate(p.date),
          ShowTime(p.time),
          ZoneText(p.zone),
          LongitudeText(p.lon),
          LatitudeText(p.lat),
          p.source,
          p.notes};
}

std::vector<Person> PeopleFromCsv(const std::string& text, const std::string& source) {
  std::vector<std::vector<std::string>> rows = ParseCsv(text, source);
  if (rows.empty()) throw InputError(fmt::format("{}: no header row", source));
  std::map<std::string, size_t> column;
  for (size_t i = 0; i < rows[0].size(); ++i) {
    std::string name;
    for (char c : rows[0][i]) {
      if (c != ' ') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    bool known = false;
    for (const char* k : kColumns) known = known || name == k;
    if (!known) throw InputError(fmt::format("{}: header: '{}' is not a column ({})", source, rows[0][i], fmt::join(kColumns, ", ")));
    if (column.count(name)) throw InputError(fmt::format("{}: header: column '{}' is given twice", source, name));
    column[name] = i;
  }
  for (const char* k : kRequired)
    if (!column.count(k)) throw InputError(fmt::format("{}: header: the column '{}' is missing", source, k));
  std::vector<Person> people;
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    const std::string where = fmt::format("{}: row {}", source, r + 1);
    if (row.size() != rows[0].size())
      throw InputError(fmt::format("{}: has {} fields, the header {}", where, row.size(), rows[0].size()));
    auto get = [&](const char* name) {
      auto it = column.find(name);
      return it == column.end() ? std::string() : row[it->second];
    };
    Person p;
    p.key = get("key");
    p.name = get("name");
    p.place = get("place");
    p.country = get("country");
    p.source = get("source");
    p.notes = get("notes");
    p.date = ParseDate(where + ", date", get("date"));
    p.time = ParseTime(where + ", time", get("time"));
    p.zone = ParseZone(where + ", zone", get("zone"));
    p.lon = ParseLongitude(where + ", longitude", get("longitude"));
    p.lat = ParseLatitude(where + ", latitude", get("latitude"));
    people.push_back(p);
  }
  return people;
}

}  // namespace host
