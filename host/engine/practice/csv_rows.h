// SPDX-License-Identifier: MIT
// The chart table as CSV: one header row naming the columns, one row per person.
//
// Columns: key, name, place, country, date, time, zone, longitude, latitude, source, notes.
// Export writes all of them in UTF-8, comma separated, the date as YYYY-MM-DD, the time as
// HH:MM:SS and zone, longitude and latitude in the table's own forms (03w00, 046w38, 23s33),
// so that an export imports back unchanged. A text that would begin as a formula (=, +, -, @)
// is written with an apostrophe in front, which import takes off (SheetSafe, csv_dialect.h).
//
// Import takes what spreadsheets write (csv_dialect.h: separator, encoding, quoting; and
// sheet_dates.h: dates and times): the columns in any order and any case; place, country,
// source and notes may be left out; every form the command line accepts, and a decimal
// comma in zone, longitude and latitude (-46,633). Notes may hold line breaks (within the
// field's 105 characters). Place, coordinates and zone are settled as `table add --place`
// settles them (SettlePlace in placed_person.h): the zone an offset, an IANA name (its offset
// at the row's local date and time), or empty when the row names a place of the atlas (its
// zone, and the coordinates left empty); typed coordinates win.
#ifndef HOST_CSV_ROWS_H
#define HOST_CSV_ROWS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/atlas/atlas.h"
#include "engine/model/chart_record.h"
#include "engine/practice/csv_dialect.h"
#include "engine/practice/progress.h"
#include "engine/practice/sheet_dates.h"

namespace host {

// The header row that export writes, and one person as a row of it (appended to `out`).
std::vector<std::string> CsvHeader();
void AppendCsvRow(const Person& p, std::string* out);

// The pairs of --map TEXT ("name=Full Name,date=Birth Date"): our column, the file's header.
// InputError naming `field` for an entry without '=', a column that is not ours, or a column
// mapped twice.
std::vector<std::pair<std::string, std::string>> ParseColumnMap(const std::string& field,
                                                                const std::string& text);

// The header row that export writes, and one person as a row of it (appended to `out`).
std::vector<std::string> CsvHeader();
void AppendCsvRow(const Person& p, std::string* out);

struct CsvReadOptions {
  Encoding encoding = Encoding::kUtf8;
  DateOrder date_order = DateOrder::kUnknown;  // for slashed dates; kUnknown: from the file
  bool transliterate = false;  // letters the code page lacks stored as their plain letters
  // The file's own names of columns: "name=Full Name,date=Birth Date" (--map; see
  // ParseColumnMap). A column neither mapped nor named as ours may still have a common name of
  // it (Full Name, Date of Birth, DOB, Birth Time, City, Lat, Lng, Time Zone, Comments ...).
  std::vector<std::pair<std::string, std::string>> map;
  // An atlas place of a name that other places share is a bad row (else taken, and noted).
  bool strict_places = false;
  // Whether the table holds `key` already (code page 1252, upper case), for keys made from
  // names; null: none is taken (an --update or --skip-existing import, whose made keys are to
  // meet the ones made before).
  std::function<bool(const std::string& key)> key_taken;
};

// A value whose letters --transliterate replaced.
struct Transliteration {
  std::string column, before, after;
};

// One good row: its key as the file gives it (its record block is beside it in CsvPeople).
struct CsvPerson {
  int row = 0;
  std::string key;
  std::vector<Transliteration> transliterated;
  bool key_made = false;   // the file has no key column: `key` was made from the name
  std::string name;        // the name it was made from (key_made only)
  std::string place_note;  // the place's name is shared by others: which one was taken
};

// One bad row, with the message that names the file, the row and the column.
struct BadRow {
  int row = 0;
  std::string message;
};

struct CsvPeople {
  std::vector<CsvPerson> people;    // in the file's order
  std::vector<RecordBlock> blocks;  // blocks[i] is the record block of people[i]
  std::vector<BadRow> bad;          // every bad row, in the file's order
};

// What an import chose for its rows, for its report: keys made from names, places taken among
// others of their name. Add each good row; Lines lists the first 100 rows of each kind and
// counts the others.
class ChoiceReport {
 public:
  void Add(const CsvPerson& p);
  std::string Lines() const;

 private:
  struct Listed {
    size_t count = 0;
    std::vector<std::string> lines;
  };
  Listed made_, places_;
};

// Keys made from names for a file without a key column: a name's letters and digits, folded,
// in upper case, at most 16, made unique within the file (and, with `taken`, beside the
// table's keys) with 2, 3, ...
class KeyMaker {
 public:
  explicit KeyMaker(std::function<bool(const std::string& key)> taken) : taken_(std::move(taken)) {}
  std::string Make(const std::string& name);

 private:
  std::function<bool(const std::string& key)> taken_;
  std::unordered_set<std::string> used_;
};

// A key of the table as the index compares it (accents folded; zeros after the text).
struct FoldedKey {
  char bytes[sizeof RecordBlock::key];
};
FoldedKey FoldedKeyOf(const RecordBlock& block);

// The keys given more than once: first[i] is the index of the first key equal to key i where
// that is another, UINT32_MAX where it is not; empty when no key is given twice.
std::vector<uint32_t> FirstOfRepeatedKeys(const std::vector<FoldedKey>& folded);
// What a row whose key an earlier row (`first_row`) has is told.
std::string RepeatedKeyMessage(const std::string& source, int row, const std::string& key,
                               int first_row);

// The first of two readings of a file too large to hold (PeopleFromCsv in pieces): reads the
// whole file and throws what PeopleFromCsv throws for the whole file (ReadCsv's faults, the
// header's, the order of the slashed dates); returns the date order for the rows, and in
// `rows` the number of records after the header.
DateOrder CheckCsvFile(CsvReader* reader, const std::string& source,
                       const CsvReadOptions& options, int64_t* rows);

struct HeaderMap;

// The second reading: the rows one at a time, each checked as PeopleFromCsv checks it (all but
// the keys given twice, FirstOfRepeatedKeys).
class CsvRowReader {
 public:
  // Reads the header row of `reader` (a reader of the same text CheckCsvFile read) and
  // keeps `reader`; `order` is what CheckCsvFile returned.
  CsvRowReader(CsvReader* reader, const std::string& source, const CsvReadOptions& options,
               DateOrder order);
  ~CsvRowReader();
  CsvRowReader(const CsvRowReader&) = delete;
  CsvRowReader& operator=(const CsvRowReader&) = delete;
  // The next row: a good one in `person` and `block` (bad->row then 0), or a bad one in
  // `bad`. False after the last row.
  bool Next(CsvPerson* person, RecordBlock* block, BadRow* bad);

 private:
  CsvReader* reader_;
  std::string source_;
  CsvReadOptions options_;
  DateOrder order_;
  std::unique_ptr<HeaderMap> map_;
  std::optional<Atlas> atlas_;  // loaded by the first row that needs it
  CsvRecord record_;
  KeyMaker keys_;  // for a file without a key column
};

// The people of a CSV file. Columns are found by --map, by our names, then by common names
// (see CsvReadOptions::map); key, place, country, zone, longitude, latitude, source and notes
// may be left out (without a key column each row's key is made from its name, KeyMaker).
// Each row is checked on its own: a value that is not valid, a text that does not fit its field or the code page, an unknown place, a local time that its
// zone skipped or repeated (a row cannot choose a reading), a key given twice in the file (the
// later rows are bad) go into `bad`, and the other rows into `people`. Problems of the whole
// file throw InputError naming `source` (and the row): no header row, an unknown or doubled
// column, a required column missing, an encoding or quoting fault (ReadCsv), slashed dates
// of unclear order (ColumnDateOrder). `progress` (may be null) steps once per row.
CsvPeople PeopleFromCsv(std::string_view text, const std::string& source,
                        const CsvReadOptions& options, Progress* progress);

}  // namespace host

#endif
