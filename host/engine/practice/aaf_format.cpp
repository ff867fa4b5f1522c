// SPDX-License-Identifier: MIT
// AAF records to and from the chart table's people; see aaf_format.h.
#include "engine/practice/aaf_format.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "engine/model/calendar.h"
#include "engine/model/day_numbers.h"
#include "engine/practice/csv_dialect.h"
#include "engine/text/echo.h"
#include "engine/text/errors.h"

namespace host {
namespace {

constexpr size_t kNotesWidth = sizeof RecordBlock::notes - 1;

// The AAF's country codes (those of vehicle registration) that are not the two-letter codes
// of the record, and the record's code for each.
constexpr std::pair<const char*, const char*> kCountryCodes[] = {
    {"A", "AT"},    {"B", "BE"},    {"C", "CU"},    {"D", "DE"},    {"E", "ES"},
    {"F", "FR"},    {"H", "HU"},    {"I", "IT"},    {"J", "JP"},    {"L", "LU"},
    {"M", "MT"},    {"N", "NO"},    {"P", "PT"},    {"S", "SE"},    {"T", "TH"},
    {"V", "VA"},    {"Q", "QA"},    {"FL", "LI"},   {"SF", "FI"},   {"FIN", "FI"},
    {"IRL", "IE"},  {"RUS", "RU"},  {"USA", "US"},  {"CDN", "CA"},  {"AUS", "AU"},
    {"RA", "AR"},   {"MEX", "MX"},  {"SLO", "SI"},  {"RCH", "CL"},  {"YV", "VE"},
    {"ET", "EG"},   {"EST", "EE"},  {"SRB", "RS"},  {"BIH", "BA"},  {"RC", "TW"},
    {"ROK", "KR"},  {"RI", "ID"},   {"RP", "PH"},   {"SGP", "SG"},  {"MAL", "MY"},
    {"IRQ", "IQ"},  {"SYR", "SY"},  {"RL", "LB"},   {"JOR", "JO"},  {"KWT", "KW"},
    {"UAE", "AE"},  {"LAR", "LY"},  {"WAN", "NG"},  {"EAK", "KE"},  {"EAT", "TZ"},
    {"EAU", "UG"},  {"ETH", "ET"},  {"ANG", "AO"},  {"MOC", "MZ"},  {"RM", "MG"},
    {"ROU", "UY"},  {"BOL", "BO"},  {"GCA", "GT"},  {"NIC", "NI"},  {"DOM", "DO"},
    {"RH", "HT"},   {"JA", "JM"},   {"BDS", "BB"},  {"RSM", "SM"},  {"IND", "IN"},
    {"PK", "PK"},   {"GB", "GB"},   {"CH", "CH"},   {"NL", "NL"},   {"DK", "DK"},
};

std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

std::vector<std::string> Fields(const std::string& data) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = data.find(',', start);
    out.push_back(Trim(std::string_view(data).substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

bool Unknown(const std::string& f) { return f.empty() || f == "*"; }

// One chunk: its id ("A93") and its data, continuation lines joined by LF.
struct Chunk {
  std::string id, data;
};

// Whole digits of `s` from *at; -1 when there are none.
int Digits(const std::string& s, size_t* at) {
  const size_t start = *at;
  int v = 0;
  while (*at < s.size() && std::isdigit(static_cast<unsigned char>(s[*at])) && *at - start < 9)
    v = v * 10 + (s[(*at)++] - '0');
  return *at > start ? v : -1;
}

// "48n24", "10e0", "49n05:30": arc minutes, east and north positive, the seconds rounded.
std::optional<int> Coordinate(const std::string& s, char plus, char minus, int limit) {
  size_t at = 0;
  const int degrees = Digits(s, &at);
  if (degrees < 0 || at >= s.size()) return std::nullopt;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(s[at++])));
  if (letter != plus && letter != minus) return std::nullopt;
  int minutes = at < s.size() ? Digits(s, &at) : 0;
  int seconds = 0;
  if (at < s.size() && s[at] == ':') {
    ++at;
    seconds = Digits(s, &at);
  }
  if (minutes < 0 || seconds < 0 || minutes > 59 || seconds > 59 || at != s.size())
    return std::nullopt;
  const int value = degrees * 60 + minutes + (seconds >= 30 ? 1 : 0);
  if (value > limit * 60) return std::nullopt;
  return letter == plus ? value : -value;
}

// The zone of #B93 ("1he00", "5hw00", "1he", "0e21:48", "1", "-5") in seconds east.
std::optional<int> ZoneSeconds(const std::string& s) {
  size_t at = 0;
  int sign = 1;
  if (at < s.size() && (s[at] == '-' || s[at] == '+')) sign = s[at++] == '-' ? -1 : 1;
  const int hours = Digits(s, &at);
  if (hours < 0 || hours > 14) return std::nullopt;
  if (at < s.size() && std::tolower(static_cast<unsigned char>(s[at])) == 'h') ++at;
  if (at < s.size()) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[at])));
    if (c != 'e' && c != 'w') return std::nullopt;
    sign *= c == 'w' ? -1 : 1;
    ++at;
  }
  int minutes = at < s.size() ? Digits(s, &at) : 0, seconds = 0;
  if (at < s.size() && s[at] == ':') {
    ++at;
    seconds = Digits(s, &at);
  }
  if (minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || at != s.size())
    return std::nullopt;
  return sign * (hours * 3600 + minutes * 60 + seconds);
}

// Day counts of the two calendars, for a date the file gives in the calendar the host does
// not use at that date.
int64_t JulianDayOfGregorian(int y, int m, int d) {
  const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365LL * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}
int64_t JulianDayOfJulian(int y, int m, int d) {
  const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365LL * yy + yy / 4 - 32083;
}
void GregorianOf(int64_t jdn, int* y, int* m, int* d) {
  const int64_t a = jdn + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
  const int64_t dd = (4 * c + 3) / 1461, e = c - 1461 * dd / 4, mm = (5 * e + 2) / 153;
  *d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
  *m = static_cast<int>(mm + 3 - 12 * (mm / 10));
  *y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
}
void JulianOf(int64_t jdn, int* y, int* m, int* d) {
  const int64_t c = jdn + 32082, dd = (4 * c + 3) / 1461, e = c - 1461 * dd / 4,
                mm = (5 * e + 2) / 153;
  *d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
  *m = static_cast<int>(mm + 3 - 12 * (mm / 10));
  *y = static_cast<int>(dd - 4800 + mm / 10);
}

// "27.9.1970", "14.03.1879g", "1.1.1900j" as a date of the host's calendar; nullopt when it
// does not read (the import then refuses the text as it stands). `changed` gets a note when the
// calendar was converted.
std::optional<CivilDate> AafDate(const std::string& s, std::string* changed) {
  std::string t = s;
  char calendar = 0;
  if (!t.empty() && (t.back() == 'g' || t.back() == 'j' || t.back() == 'G' || t.back() == 'J')) {
    calendar = static_cast<char>(std::tolower(static_cast<unsigned char>(t.back())));
    t.pop_back();
  }
  size_t at = 0;
  const int d = Digits(t, &at);
  if (d < 0 || at >= t.size() || t[at++] != '.') return std::nullopt;
  const int m = Digits(t, &at);
  if (m < 0 || at >= t.size() || t[at++] != '.') return std::nullopt;
  const bool bc = at < t.size() && t[at] == '-';
  if (bc) ++at;
  int y = Digits(t, &at);
  if (y < 0 || at != t.size() || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  if (bc) y = -y;
  const CalendarOf host = CalendarOfDate(y, m, d);
  if (calendar == 'j' && host != CalendarOf::kJulian) {
    int gy, gm, gd;
    GregorianOf(JulianDayOfJulian(y, m, d), &gy, &gm, &gd);
    *changed = fmt::format("date {} of the Julian calendar", s);
    return CivilDate{gd, gm, gy};
  }
  if (calendar == 'g' && host != CalendarOf::kGregorian) {
    int jy, jm, jd;
    JulianOf(JulianDayOfGregorian(y, m, d), &jy, &jm, &jd);
    *changed = fmt::format("date {} of the Gregorian calendar", s);
    return CivilDate{jd, jm, jy};
  }
  return CivilDate{d, m, y};
}

std::optional<ClockTime> AafTime(const std::string& s) {
  size_t at = 0;
  ClockTime t;
  t.hours = Digits(s, &at);
  if (t.hours < 0 || t.hours > 23 || at >= s.size() || (s[at] != ':' && s[at] != '.'))
    return std::nullopt;
  ++at;
  t.minutes = Digits(s, &at);
  if (t.minutes < 0 || t.minutes > 59) return std::nullopt;
  if (at < s.size() && s[at] == ':') {
    ++at;
    t.seconds = Digits(s, &at);
    if (t.seconds < 0 || t.seconds > 59) return std::nullopt;
  }
  if (at != s.size()) return std::nullopt;
  return t;
}

// The bytes of `text` up to `width`, not cutting a UTF-8 sequence.
std::string Cut(const std::string& text, size_t width) {
  if (text.size() <= width) return text;
  size_t n = width;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

std::string CountryOfAaf(const std::string& code) {
  std::string upper;
  for (char c : code) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& [aaf, iso] : kCountryCodes)
    if (upper == aaf) return iso;
  if (upper.size() == 2 && std::isalpha(static_cast<unsigned char>(upper[0])) &&
      std::isalpha(static_cast<unsigned char>(upper[1])))
    return upper;
  return "";
}

std::string AafOfCountry(const std::string& iso) {
  for (const auto& [aaf, code] : kCountryCodes)
    if (iso == code) return aaf;
  return iso;
}

// One record as a CSV row: name, date, time, zone, longitude, latitude, place, country,
// source, notes.
std::vector<std::string> RecordRow(const std::vector<Chunk>& chunks, std::vector<std::string>* dropped) {
  std::vector<std::string> a = Fields(chunks[0].data);
  a.resize(7);
  std::vector<std::string> row(10);
  std::vector<std::string> notes_lines;
  row[0] = Unknown(a[1]) ? a[0] : a[0] + ", " + a[1];
  if (!Unknown(a[2])) notes_lines.push_back("kind: " + a[2]);
  std::string calendar_note;
  const std::optional<CivilDate> date = AafDate(a[3], &calendar_note);
  row[1] = date ? ShowDate(*date) : a[3];
  std::optional<ClockTime> time;
  if (Unknown(a[4])) {
    time = ClockTime{12, 0, 0};
    notes_lines.push_back("time unknown (taken as 12:00)");
  } else {
    time = AafTime(a[4]);
  }
  row[2] = time ? ShowTime(*time) : a[4];
  row[6] = Unknown(a[5]) ? "" : a[5];
  if (!Unknown(a[6])) {
    row[7] = CountryOfAaf(a[6]);
    if (row[7].empty()) notes_lines.push_back("country: " + a[6]);
  }
  std::string com, source;
  for (size_t i = 1; i < chunks.size(); ++i) {
    const Chunk& c = chunks[i];
    if (c.id == "B93") {
      std::vector<std::string> b = Fields(c.data);
      b.resize(5);
      if (const auto lat = Coordinate(b[1], 'n', 's', 90)) row[5] = LatitudeText(*lat);
      else if (!Unknown(b[1])) row[5] = b[1];
      if (const auto lon = Coordinate(b[2], 'e', 'w', 180)) row[4] = LongitudeText(*lon);
      else if (!Unknown(b[2])) row[4] = b[2];
      // The clock's offset: from the Julian day where it is given (it decides), else from
      // the zone and the summer time.
      std::optional<int> offset_seconds;
      char* end = nullptr;
      const double jd = std::strtod(b[0].c_str(), &end);
      if (!Unknown(b[0]) && end != nullptr && *end == 0 && date && time) {
        const double local = DayNumber(*date, *time, 0);
        const double seconds = (local - (jd - 2415020.0)) * 86400.0;
        if (std::fabs(seconds) <= 14 * 3600.0)
          offset_seconds = static_cast<int>(std::lround(seconds));
        else
          notes_lines.push_back(fmt::format("Julian day {} not of the date and time", b[0]));
      }
      if (offset_seconds) {
      } else if (const auto zone = ZoneSeconds(b[3])) {
        int summer = 0;
        if (b[4].size() == 1 && std::isdigit(static_cast<unsigned char>(b[4][0])))
          summer = b[4][0] - '0';
        offset_seconds = *zone + summer * 3600;
      }
      if (offset_seconds) {
        const int minutes = static_cast<int>(std::lround(*offset_seconds / 60.0));
        row[3] = minutes < -14 * 60 || minutes > 14 * 60 ? fmt::format("{}", minutes / 60.0)
                                                         : ZoneText(minutes);
        if (*offset_seconds % 60 != 0)
          notes_lines.push_back(fmt::format("zone {} (local mean time)", b[3]));
      } else if (!Unknown(b[3])) {
        row[3] = b[3];
      }
    } else if (c.id == "COM") {
      com += (com.empty() ? "" : "\n") + c.data;
    } else if (c.id == "SRC") {
      std::vector<std::string> s = Fields(c.data);
      std::string joined;
      for (const std::string& f : s) joined += (joined.empty() ? "" : ", ") + f;
      source += (source.empty() ? "" : "; ") + joined;
    } else {
      dropped->push_back("#" + c.id);
    }
  }
  if (!calendar_note.empty()) notes_lines.push_back(calendar_note);
  if (source.size() > sizeof RecordBlock::source - 1) {
    notes_lines.push_back("source: " + source);
    source.clear();
  }
  row[8] = source;
  std::string notes;
  for (const std::string& l : notes_lines) notes += (notes.empty() ? "" : "\n") + l;
  if (!com.empty()) {
    const size_t room = kNotesWidth - std::min(kNotesWidth, notes.size() + (notes.empty() ? 0 : 1));
    const std::string kept = Cut(com, room);
    if (kept.size() < com.size())
      dropped->push_back(fmt::format("#COM beyond {} characters", kNotesWidth));
    if (!kept.empty()) notes = kept + (notes.empty() ? "" : "\n" + notes);
  }
  row[9] = Cut(notes, kNotesWidth);
  return row;
}

}  // namespace

bool IsAafPath(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".aaf";
}

std::string AafToCsv(std::string_view text, const std::string& source,
                     std::vector<std::string>* notes) {
  std::vector<std::vector<Chunk>> records;
  int line_number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= 2 && line[0] == '#' && line[1] == ':') continue;  // a comment
    if (!line.empty() && line[0] == '#') {
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      Chunk c{std::string(line.substr(1, colon - 1)), Trim(line.substr(colon + 1))};
      for (char& ch : c.id) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (c.id == "A93") {
        records.emplace_back();
      } else if (records.empty()) {
        throw InputError(fmt::format("{}: line {}: '#{}:' comes before the first '#A93:' record",
                                     source, line_number, Escaped(c.id)));
      }
      records.back().push_back(std::move(c));
      continue;
    }
    const std::string more = Trim(line);
    if (more.empty() || records.empty()) continue;
    Chunk& last = records.back().back();
    last.data += (last.id == "COM" ? "\n" : "") + more;
  }
  if (records.empty())
    throw InputError(fmt::format("{}: no '#A93:' record (not an AAF file?)", source));
  std::string csv = CsvLine({"name", "date", "time", "zone", "longitude", "latitude", "place",
                             "country", "source", "notes"});
  for (size_t i = 0; i < records.size(); ++i) {
    std::vector<std::string> dropped;
    const std::vector<std::string> row = RecordRow(records[i], &dropped);
    // The texts reach the import as they stand: a guard apostrophe is the file's own.
    std::vector<std::string> guarded = row;
    for (std::string& f : guarded) f = SheetSafe(f);
    csv += CsvLine(guarded);
    if (!dropped.empty()) {
      std::string what;
      for (const std::string& d : dropped)
        if (what.find(d) == std::string::npos) what += (what.empty() ? "" : ", ") + d;
      notes->push_back(fmt::format("record {} ({}): dropped {}", i + 1, Escaped(row[0]), what));
    }
  }
  return csv;
}

void AppendAafRecord(const Person& p, std::string* out, std::vector<std::string>* notes) {
  if (!p.unreadable.empty()) {
    notes->push_back(fmt::format("{}: not written ({})", Escaped(p.key), p.unreadable[0].why));
    return;
  }
  auto field = [&](const char* what, const std::string& text) {
    std::string f = text;
    if (f.find(',') != std::string::npos) {
      for (char& c : f)
        if (c == ',') c = ';';
      notes->push_back(fmt::format("{}: {} '{}' written with ';' for its commas", Escaped(p.key),
                                   what, Escaped(text)));
    }
    return f.empty() ? std::string("*") : f;
  };
  // The notes' lines that stand for fields of the format go back to them.
  std::string kind = "*";
  bool time_unknown = false;
  std::vector<std::string> lines;
  for (size_t start = 0; start <= p.notes.size();) {
    size_t end = p.notes.find('\n', start);
    if (end == std::string::npos) end = p.notes.size();
    const std::string line = p.notes.substr(start, end - start);
    start = end + 1;
    if (line.rfind("kind: ", 0) == 0 && line.size() == 7) kind = line.substr(6);
    else if (line == "time unknown (taken as 12:00)") time_unknown = true;
    else if (!line.empty() || end < p.notes.size()) lines.push_back(line);
  }
  std::string last = p.name, first;
  const size_t comma = p.name.find(", ");
  if (comma != std::string::npos) {
    last = p.name.substr(0, comma);
    first = p.name.substr(comma + 2);
  }
  const bool gregorian = CalendarOfDate(p.date.year, p.date.month, p.date.day) == CalendarOf::kGregorian;
  const std::string time = time_unknown ? "*"
                           : p.time.seconds != 0
                               ? fmt::format("{:02d}:{:02d}:{:02d}", p.time.hours, p.time.minutes, p.time.seconds)
                               : fmt::format("{:02d}:{:02d}", p.time.hours, p.time.minutes);
  *out += fmt::format("#A93:{},{},{},{:02d}.{:02d}.{}{},{},{},{}\n", field("name", last),
                      first.empty() ? std::string() : field("name", first), kind, p.date.day,
                      p.date.month, p.date.year, gregorian ? 'g' : 'j', time,
                      field("place", p.place), p.country.empty() ? "*" : AafOfCountry(p.country));
  const double jd = DayNumber(p.date, p.time, p.zone) + 2415020.0;
  const int lat = std::abs(p.lat), lon = std::abs(p.lon), zone = std::abs(p.zone);
  *out += fmt::format("#B93:{:.6f},{}{}{:02d},{}{}{:02d},{}h{}{:02d},0\n", jd, lat / 60,
                      p.lat < 0 ? 's' : 'n', lat % 60, lon / 60, p.lon < 0 ? 'w' : 'e', lon % 60,
                      zone / 60, p.zone < 0 ? 'w' : 'e', zone % 60);
  if (!lines.empty()) {
    *out += "#COM:" + lines[0] + "\n";
    // A continuation line must not begin as a chunk does; the blank in front is not read.
    for (size_t i = 1; i < lines.size(); ++i)
      *out += (lines[i].empty() || lines[i][0] == '#' ? " " : "") + lines[i] + "\n";
  }
  if (!p.source.empty()) *out += "#SRC:" + p.source + "\n";
}

}  // namespace host
