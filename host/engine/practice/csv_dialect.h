// SPDX-License-Identifier: MIT
// CSV files as spreadsheets and other programs write them: the separator, the encoding, the
// byte order mark, line ends and quoting, down to records of fields in UTF-8.
//
// The separator is the one of comma, semicolon and tab that the header line holds most often
// (outside quotes). Records end at LF, CR LF or CR; a field in double quotes may hold the
// separator, doubled quotes and line breaks (kept as LF, whatever the file's line ends).
// Blanks around a field are dropped; blanks inside quotes are kept. Empty lines are skipped
// but still counted, so that row numbers are the ones a spreadsheet shows (the header is
// row 1).
#ifndef HOST_CSV_DIALECT_H
#define HOST_CSV_DIALECT_H

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class Encoding {
  kUtf8,    // the default; a UTF-8 byte order mark is skipped
  kCp1252,  // Windows-1252 (Western European Windows, what most spreadsheets save as "CSV")
  kLatin1,  // ISO 8859-1: bytes 0x80 to 0x9F are control characters
};

// "utf-8" (or utf8), "cp1252" (or windows-1252), "latin1" (or iso-8859-1), in any case.
// Throws InputError naming `field` for any other name.
Encoding EncodingNamed(const std::string& field, const std::string& name);

struct CsvRecord {
  int row = 0;  // 1 for the header
  std::vector<std::string> fields;
};

// The records of a CSV file, fields in UTF-8. A file that begins with a UTF-8 byte order mark
// is read as UTF-8 whatever `encoding` says. Throws InputError naming `source` and the row for:
// a quoted field that is not closed; a UTF-16 file; bytes that are not `encoding` (for UTF-8:
// "row 3: the file is not UTF-8; it looks like Windows-1252, use --encoding cp1252"); a zero
// byte.
std::vector<CsvRecord> ReadCsv(std::string_view text, Encoding encoding,
                               const std::string& source);

// The records of ReadCsv one at a time, the text read a block at a time, so that a file of any
// size is read in little memory. The faults of ReadCsv are thrown where they are met (the
// refusal of a file that is not UTF-8 reads the rest of it to say what it looks like), and so
// is whatever `read` throws.
class CsvReader {
 public:
  // Fills up to `size` bytes of `buffer`; the count, 0 at the end of the text.
  using Read = std::function<size_t(char* buffer, size_t size)>;
  CsvReader(Read read, Encoding encoding, const std::string& source);
  // The next record into `record`; false after the last.
  bool Next(CsvRecord* record);

 private:
  static constexpr size_t kReadBytes = 1 << 16;
  void Start();
  bool Fill();
  bool NextIs(char c);
  bool FileIsCp1252();
  void EndField();
  bool EndRecord(CsvRecord* out);

  Read read_;
  Encoding encoding_;
  std::string source_;
  std::string buffer_;  // the text from `at_` on is not read yet
  size_t at_ = 0;
  bool begun_ = false, at_end_ = false, finished_ = false, undefined_seen_ = false;
  char separator_ = ',';
  CsvRecord record_;
  std::string field_;
  int row_ = 1, quote_row_ = 0;
  bool quoted_ = false;   // inside quotes
  bool started_ = false;  // the field has a character other than leading blanks
  size_t kept_ = 0;       // field length up to its last character that is not a blank (or up
                          // to its closing quote)
};

// A Read of a text in memory.
CsvReader::Read TextReader(std::string_view text);

// One record as a line: fields separated by commas, quoted where they hold a comma, a quote, a
// line break or blanks at either end (so that ReadCsv gives them back as they were), ended by
// LF.
std::string CsvLine(const std::vector<std::string>& fields);
// The same appended to `out` (no temporary per line).
void AppendCsvLine(std::span<const std::string_view> fields, std::string* out);

// Spreadsheet-safe cells. A spreadsheet runs a cell that begins with = + - @ (and a tab or CR
// before one) as a formula (=HYPERLINK(...), +cmd|...). The rule: a field that, after any
// number of leading apostrophes, begins with one of = + - @ TAB CR is written with one more
// apostrophe in front (which a spreadsheet takes as "text"); reading takes one apostrophe off
// exactly such a field, so that every field reads back as it was written.
std::string SheetSafe(std::string_view field);
bool NeedsSheetGuard(std::string_view field);  // whether SheetSafe adds the apostrophe
std::string FromSheetSafe(std::string field);

}  // namespace host

#endif
