// The chart table as CSV: one header row naming the columns, one row per person, UTF-8,
// fields quoted where they hold a comma, a quote or a line break.
//
// Columns: key, name, place, country, date, time, zone, longitude, latitude, source, notes.
// Export writes all of them, the date as YYYY-MM-DD, the time as HH:MM:SS and zone, longitude
// and latitude in the table's own forms (03w00, 046w38, 23s33), so that an export imports back
// unchanged. Import takes the columns in any order; place, country, source and notes may be
// left out, and every form the command line accepts is accepted.
#ifndef HOST_CSV_ROWS_H
#define HOST_CSV_ROWS_H

#include <string>
#include <vector>

#include "chart_record.h"

namespace host {

// Splits CSV text into rows of fields; InputError naming `source` and the line for an
// unterminated quote.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, const std::string& source);
std::string CsvLine(const std::vector<std::string>& fields);

// The header row that export writes.
std::vector<std::string> CsvHeader();
std::vector<std::string> CsvRow(const Person& p);

// The people of a CSV document; InputError naming `source`, the row and the column for the
// first bad value.
std::vector<Person> PeopleFromCsv(const std::string& text, const std::string& source);

}  // namespace host

#endif
