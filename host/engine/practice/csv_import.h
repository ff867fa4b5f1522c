// SPDX-License-Identifier: MIT
// Importing people from CSV text into the chart table: the rules of `orbexa table import`,
// for the command and for the web application alike.
//
// Every row is read and checked first (csv_rows.h); a key the table holds already is a bad
// row unless `update` (the record is replaced, a deletion mark taken back) or `skip_existing`
// (the record is left). Bad rows are all reported; unless `skip_bad` nothing is written when
// one is bad. The good new rows are then appended in one call of the table library, all or
// none, the index kept in step.
#ifndef HOST_CSV_IMPORT_H
#define HOST_CSV_IMPORT_H

#include <functional>
#include <string>

#include "engine/practice/chart_table.h"
#include "engine/practice/csv_input.h"
#include "engine/practice/progress.h"

namespace host {

struct ImportOptions {
  std::string encoding = "utf-8";  // utf-8, cp1252 or latin1 (csv_dialect.h)
  std::string date_order;          // empty (from the file), dmy or mdy (sheet_dates.h)
  bool transliterate = false;      // letters the code page lacks stored as plain letters
  bool skip_bad = false;           // import the good rows, list the bad ones
  bool update = false;             // replace the records whose key is there already
  bool skip_existing = false;      // leave them (not with `update`)
  std::string map;                 // --map "name=Full Name,..." (csv_rows.h, ParseColumnMap)
  bool strict_places = false;      // a place whose name others share is a bad row
};

// What an import did, or why it did nothing.
struct ImportOutcome {
  // 0 done; 2 refused for its input (options, the file, a bad row without skip_bad): nothing
  // was written; 1 a failure of the machine (a table that cannot be written, a full disk).
  int status = 0;
  // status 0: the report for standard output, lines ended by '\n' ("Imported 3 records into
  // ...", the rows whose letters were replaced).
  std::string said;
  // The bad rows as lines for standard error before the report or the refusal (at most 100,
  // "orbexa: skipped: ..." with skip_bad, "orbexa: error: ..." when refused).
  std::string listed;
  // status 1 or 2: the one-line reason, as it stands (not escaped).
  std::string refusal;
  size_t imported = 0, replaced = 0, kept = 0, skipped = 0;
};

// Imports the CSV text that `read_text` gives into the table at `where`. The table is
// opened for writing (or its folder checked, for a default table not made yet) before
// `read_text` is called, so that a table that cannot be written is refused before the work;
// `read_text` may throw InputError or MachineError, which end the import with status 2 or 1.
// `source` names the text in messages ("standard input", a path). `progress` (may be null)
// shows the reading of the rows, the look-up of their keys and the appending.
ImportOutcome ImportCsv(const std::function<std::string()>& read_text, const std::string& source,
                        const TablePath& where, const ImportOptions& options, Progress* progress);

// The same for a CSV file, or standard input ("-"), read as it streams: the program holds the
// keys of the rows and little else whatever the size of the file (the record blocks wait in a
// temporary file). `source` names it in messages. A path that is not a file that exists is
// refused (status 2); a file that cannot be read is status 1.
ImportOutcome ImportCsvFile(const std::string& path, const std::string& source,
                            const TablePath& where, const ImportOptions& options,
                            Progress* progress);

// What the command writes on standard error for an outcome that is not 0: the listed rows and
// the refusal's own line.
std::string RefusalLines(const ImportOutcome& outcome);

}  // namespace host

#endif
