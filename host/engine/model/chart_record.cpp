// SPDX-License-Identifier: MIT
// The chart table's record block; see chart_record.h.
#include "engine/model/chart_record.h"

#include <cstring>

#include <fmt/format.h>

#include "engine/text/errors.h"
#include "engine/text/echo.h"
#include "engine/text/text_codec.h"

namespace host {
namespace {

template <size_t N>
void Put(char (&slot)[N], const std::string& text) {
  std::memset(slot, 0, N);
  std::memcpy(slot, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

template <size_t N>
std::string Get(const char (&slot)[N]) {
  return FromTableText(slot, N - 1);
}

constexpr size_t kNotesWidth = 105;

// Notes may run over several lines (LF between them): each line a text of the code page, all
// of them with their line breaks within the field's width.
std::string NotesText(const std::string& field, const std::string& utf8) {
  if (utf8.find('\n') == std::string::npos) return ToTableText(field, utf8, kNotesWidth);
  std::string out;
  for (size_t start = 0;;) {
    const size_t end = utf8.find('\n', start);
    out += ToTableText(field, utf8.substr(start, end - start), kNotesWidth);
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 1;
  }
  if (out.size() > kNotesWidth)
    throw InputError(fmt::format("{}: '{}' is longer than {} characters ({})", field,
                                 Escaped(utf8), kNotesWidth, out.size()));
  return out;
}

// The birth texts in the library's own forms: the date in its date order, the time as six
// digits, zone and coordinates with lower-case letters.
void PutBirthTexts(const Person& p, RecordBlock* b) {
  CheckDateOrder();
  char date[16] = {0};
  dtos(date, static_cast<int16_t>(p.date.day), static_cast<int16_t>(p.date.month),
       static_cast<int16_t>(p.date.year));
  Put(b->date, date);
  Put(b->time, TimeText(p.time));
  Put(b->zone, ZoneText(p.zone));
  Put(b->lon, LongitudeText(p.lon));
  Put(b->lat, LatitudeText(p.lat));
}

}  // namespace

void CheckDateOrder() {
  int16_t order = getdf();
  if (order < 0 || order > 2)
    throw MachineError(fmt::format(
        "win.ini: [intl] iDate={} is not a date order the table library knows (0, 1 or 2)", order));
}

RecordBlock ToBlock(const Person& p, const std::string& where) {
  RecordBlock b;
  std::memset(&b, 0, sizeof b);
  // A chart cast from flags has no key; every record of the table has one (checked there).
  Put(b.key, p.key.empty() ? std::string() : ToTableKey(where + "key", p.key));
  Put(b.source, ToTableText(where + "source", p.source, 20));
  Put(b.name, ToTableText(where + "name", p.name, 40));
  Put(b.notes, NotesText(where + "notes", p.notes));
  Put(b.place, ToTableText(where + "place", p.place, 40));
  Put(b.country, UpperCp1252(ToTableText(where + "country", p.country, 2)));
  PutBirthTexts(p, &b);
  return b;
}

RecordBlock CastingBlock(const RecordBlock& b) {
  RecordBlock out = b;
  PutBirthTexts(FromBlock(b), &out);
  return out;
}

Person FromBlock(const RecordBlock& b) {
  Person p;
  p.key = Get(b.key);
  p.source = Get(b.source);
  p.name = Get(b.name);
  p.notes = Get(b.notes);
  p.place = Get(b.place);
  p.country = Get(b.country);
  CheckDateOrder();
  char date[9];
  std::memcpy(date, b.date, 9);
  date[8] = 0;
  int16_t d = 0, m = 0, y = 0;
  // The key goes in front of a refusal only when there is one: every record is read here.
  try {
    if (stod(date, &d, &m, &y) != 3 || !DateExists(d, m, y))
      throw InputError(fmt::format("birth date: '{}' is not a date that exists", Escaped(Get(b.date))));
    p.date = CivilDate{d, m, y};
    p.time = ParseTime("birth time", Get(b.time));
    p.zone = ParseZone("zone", Get(b.zone));
    p.lon = ParseLongitude("longitude", Get(b.lon));
    p.lat = ParseLatitude("latitude", Get(b.lat));
  } catch (const InputError& e) {
    throw InputError(fmt::format("record {}: {}", Escaped(p.key), e.what()));
  }
  return p;
}

}  // namespace host
