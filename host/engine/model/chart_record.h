// SPDX-License-Identifier: MIT
// One person of the chart table: the record block of the chart record (the 264 bytes from the
// key to the end of the latitude text, each table field as its characters and one zero byte)
// and the same person as a program works with it.
#ifndef HOST_CHART_RECORD_H
#define HOST_CHART_RECORD_H

#include <cstddef>
#include <string>
#include <vector>

#include "engine/model/birth_data.h"
#include "orbexa.h"

namespace host {

#pragma pack(push, 1)
// Field for field the flat record of the chart table, and byte for byte RADIX from block_front
// to the end of lat_txt.
struct RecordBlock {
  char key[17];      // KEY C16
  char source[21];   // SOURCE C20, where the birth data come from
  char name[41];     // NAME C40
  char notes[106];   // NOTES C105
  char place[41];    // PLACE C40
  char country[3];   // COUNTRY C2
  char date[9];      // BIRTHDATE D8, in the table library's date order
  char time[7];      // BIRTHTIME C6, HHMMSS
  char zone[6];      // ZONE C5, 03w00
  char lon[7];       // LONGITUDE C6, 046w38
  char lat[6];       // LATITUDE C5, 23s33
};
#pragma pack(pop)

static_assert(sizeof(RecordBlock) == offsetof(RADIX, jd) - offsetof(RADIX, block_front));
static_assert(offsetof(RecordBlock, name) == offsetof(RADIX, name_txt) - offsetof(RADIX, block_front));
static_assert(offsetof(RecordBlock, place) == offsetof(RADIX, place_txt) - offsetof(RADIX, block_front));
static_assert(offsetof(RecordBlock, country) ==
              offsetof(RADIX, placecode_txt) - offsetof(RADIX, block_front));
static_assert(offsetof(RecordBlock, date) == offsetof(RADIX, date_txt) - offsetof(RADIX, block_front));
static_assert(offsetof(RecordBlock, time) == offsetof(RADIX, time_txt) - offsetof(RADIX, block_front));
static_assert(offsetof(RecordBlock, zone) == offsetof(RADIX, zone_txt) - offsetof(RADIX, block_front));
static_assert(offsetof(RecordBlock, lon) == offsetof(RADIX, lon_txt) - offsetof(RADIX, block_front));
static_assert(offsetof(RecordBlock, lat) == offsetof(RADIX, lat_txt) - offsetof(RADIX, block_front));

// A birth field that a record holds in no readable form: a table written by another program
// may hold a blank date (legal in dBase), 20230229 or a garbage time.
struct UnreadableField {
  std::string field;   // "birth date", "birth time", "zone", "longitude", "latitude"
  std::string stored;  // the text as the file holds it (a date as YYYYMMDD), UTF-8
  std::string why;     // the refusal: "birth date: '20230229' is not a date that exists"
  std::string block;   // the record block's own bytes of the field, written back unchanged
};

// The person in UTF-8 with checked values.
struct Person {
  std::string key, name, place, country, source, notes;
  CivilDate date;
  ClockTime time;
  int zone = 0;  // minutes east of UTC
  int lon = 0;   // arc minutes east
  int lat = 0;   // arc minutes north
  // The birth fields read as missing (FromBlock with Unreadable::kKeep): their values above are
  // zero and mean nothing; ToBlock writes their stored texts back. Empty for a complete record.
  std::vector<UnreadableField> unreadable;

  // The unreadable field named `field`, or null.
  const UnreadableField* Unreadable(const std::string& field) const;
  // Forgets that `field` was unreadable (a new value was given for it).
  void Given(const std::string& field);
};

// The person as a record block (code page 1252, the date in the library's date order). Throws
// InputError naming the field (prefixed with `where`, such as "row 3: ") when a text does not
// fit its field or the code page. The notes may hold line breaks (LF, one byte each within
// the field's 105 characters); no other text may.
RecordBlock ToBlock(const Person& p, const std::string& where = "");

// What FromBlock does with a birth field that does not read back.
enum class Unreadable {
  kRefuse,  // throws InputError naming the key and the field (casting a chart)
  kKeep,    // keeps it in Person::unreadable (listing, export, editing)
};

// The person of a record block. A birth field that does not read back (a table written by
// another program) throws InputError naming the key, the field and the text as stored, or is
// kept as missing, as `how` says. The other texts always read.
Person FromBlock(const RecordBlock& b, Unreadable how = Unreadable::kRefuse);

// What a chart is cast from: `b` with its birth texts (date, time, zone, longitude, latitude)
// written again in the library's own forms from the values FromBlock reads. The library reads
// only its digit patterns and only the lower-case 'e' and 's' as east and south, while a
// record written by another program or by hand may hold 01E00, 003E23 or 1430; cast from these
// texts, the chart is that of the person as the host reads and shows the record. A block the
// host wrote itself comes back byte for byte. InputError as FromBlock.
RecordBlock CastingBlock(const RecordBlock& b);

// The date order of the table library as a check: throws MachineError when the library holds
// none of the three orders (a date setting it cannot use).
void CheckDateOrder();

}  // namespace host

#endif
