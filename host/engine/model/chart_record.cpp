// SPDX-License-Identifier: MIT
// The chart table's record block; see chart_record.h.
#include "engine/model/chart_record.h"

#include <algorithm>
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

// The date of a record block as the table file holds it (YYYYMMDD): the block has it in the
// library's date order, which a message would show reordered.
std::string StoredDateText(const char (&date)[9]) {
  const std::string t(date, 8);
  std::string stored;
  switch (getdf()) {
    case 0: stored = t.substr(4, 4) + t.substr(0, 2) + t.substr(2, 2); break;  // MMDDYYYY
    case 1: stored = t.substr(4, 4) + t.substr(2, 2) + t.substr(0, 2); break;  // DDMMYYYY
    default: stored = t; break;
  }
  return FromTableText(stored.c_str(), stored.size());
}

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
  // A field still unreadable keeps the text the table holds: an edit of another field must not
  // change it.
  auto keep = [&](const char* field, char* slot, size_t size) {
    if (const UnreadableField* u = p.Unreadable(field))
      std::memcpy(slot, u->block.data(), std::min(size - 1, u->block.size()));
  };
  keep("birth date", b.date, sizeof b.date);
  keep("birth time", b.time, sizeof b.time);
  keep("zone", b.zone, sizeof b.zone);
  keep("longitude", b.lon, sizeof b.lon);
  keep("latitude", b.lat, sizeof b.lat);
  return b;
}

RecordBlock CastingBlock(const RecordBlock& b) {
  RecordBlock out = b;
  PutBirthTexts(FromBlock(b), &out);
  return out;
}

const UnreadableField* Person::Unreadable(const std::string& field) const {
  for (const UnreadableField& u : unreadable)
    if (u.field == field) return &u;
  return nullptr;
}

void Person::Given(const std::string& field) {
  std::erase_if(unreadable, [&](const UnreadableField& u) { return u.field == field; });
}

Person FromBlock(const RecordBlock& b, Unreadable how) {
  Person p;
  p.key = Get(b.key);
  p.source = Get(b.source);
  p.name = Get(b.name);
  p.notes = Get(b.notes);
  p.place = Get(b.place);
  p.country = Get(b.country);
  CheckDateOrder();
  // Each birth field on its own, so that one that does not read leaves the others read.
  auto read = [&](const char* field, std::string stored, const char* bytes, size_t size,
                  auto&& parse) {
    try {
      parse(field, stored);
    } catch (const InputError& e) {
      if (how == Unreadable::kRefuse)
        throw InputError(fmt::format("record {}: {}", Escaped(p.key), e.what()));
      p.unreadable.push_back({field, stored, e.what(), std::string(bytes, size)});
    }
  };
  read("birth date", StoredDateText(b.date), b.date, sizeof b.date - 1,
       [&](const char* field, const std::string& stored) {
         char date[9];
         std::memcpy(date, b.date, 9);
         date[8] = 0;
         int16_t d = 0, m = 0, y = 0;
         if (stored.find_first_not_of(' ') == std::string::npos)
           throw InputError(fmt::format("{}: missing (blank in the table)", field));
         if (stod(date, &d, &m, &y) != 3 || !DateExists(d, m, y))
           throw InputError(
               fmt::format("{}: '{}' is not a date that exists", field, Escaped(stored)));
         p.date = CivilDate{d, m, y};
       });
  read("birth time", Get(b.time), b.time, sizeof b.time - 1,
       [&](const char* f, const std::string& s) { p.time = ParseTime(f, s); });
  read("zone", Get(b.zone), b.zone, sizeof b.zone - 1,
       [&](const char* f, const std::string& s) { p.zone = ParseZone(f, s); });
  read("longitude", Get(b.lon), b.lon, sizeof b.lon - 1,
       [&](const char* f, const std::string& s) { p.lon = ParseLongitude(f, s); });
  read("latitude", Get(b.lat), b.lat, sizeof b.lat - 1,
       [&](const char* f, const std::string& s) { p.lat = ParseLatitude(f, s); });
  return p;
}

}  // namespace host
