// SPDX-License-Identifier: MIT
// Dates and times as spreadsheets write them, beside the forms the command line takes.
//
// Dates: YYYY-MM-DD (and YYYY/MM/DD, YYYYMMDD), DD.MM.YYYY (always day first), and the
// slashed D/M/YYYY or M/D/YYYY, whose order is the file's: known from a date whose first or
// second number is above 12, or given (--date-order). Times: HH:MM and HH:MM:SS (and HHMM,
// HHMMSS), and h:MM or h:MM:SS followed by AM or PM (12:30 AM is 00:30, 12:30 PM is 12:30).
#ifndef HOST_SHEET_DATES_H
#define HOST_SHEET_DATES_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/model/birth_data.h"

namespace host {

enum class DateOrder {
  kUnknown,     // not given, and not known from the file
  kDayFirst,    // dmy: 21/03/1995
  kMonthFirst,  // mdy: 03/21/1995
};

// "dmy" or "mdy"; InputError naming `field` for anything else.
DateOrder DateOrderNamed(const std::string& field, const std::string& name);

// The order of the slashed dates among `dates` (row, text): `given` when it is known, else
// the order that dates whose first or second number is above 12 show. Throws InputError
// naming `source` and rows when some dates are day first and others month first, or when a
// date could be read either way (3/4/1990) and no date of the column tells which; the
// message says to give --date-order. Texts that are not slashed dates are not looked at.
DateOrder ColumnDateOrder(const std::vector<std::pair<int, std::string_view>>& dates,
                          DateOrder given, const std::string& source);

// ColumnDateOrder of dates given one at a time (for a file read as it streams): only the first
// date of each kind is kept.
class DateOrderFinder {
 public:
  void Add(int row, std::string_view text);
  // ColumnDateOrder of every date added, with its refusals.
  DateOrder Order(DateOrder given, const std::string& source) const;

 private:
  int day_first_ = 0, month_first_ = 0, either_ = 0;  // a row of each kind, 0 for none
  std::string day_text_, month_text_, either_text_;
};

// A date in any of the forms above, slashed ones in `order` (kUnknown: day first). Throws
// InputError naming `field` and the text.
CivilDate ParseSheetDate(const std::string& field, const std::string& text, DateOrder order);

// A time in any of the forms above. Throws InputError naming `field` and the text.
ClockTime ParseSheetTime(const std::string& field, const std::string& text);

}  // namespace host

#endif
