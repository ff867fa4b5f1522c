// SPDX-License-Identifier: MIT
// Spreadsheet dates and times; see sheet_dates.h.
#include "engine/practice/sheet_dates.h"

#include <fmt/format.h>

#include "engine/text/errors.h"
#include "engine/text/echo.h"

namespace host {
namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads 1 to `most` digits at *at; -1 when there is none or more than `most`.
int Digits(std::string_view s, size_t* at, size_t least, size_t most) {
  size_t n = 0;
  int value = 0;
  while (*at + n < s.size() && s[*at + n] >= '0' && s[*at + n] <= '9') {
    if (++n > most) return -1;
    value = value * 10 + (s[*at + n - 1] - '0');
  }
  if (n < least) return -1;
  *at += n;
  return value;
}

// Two numbers of one or two digits and a year of four, with `separator` between: 21/03/1995.
struct DayMonthYear {
  int first = 0, second = 0, year = 0;
};

bool SplitDate(std::string_view s, char separator, DayMonthYear* out) {
  size_t at = 0;
  out->first = Digits(s, &at, 1, 2);
  if (out->first < 0 || at >= s.size() || s[at++] != separator) return false;
  out->second = Digits(s, &at, 1, 2);
  if (out->second < 0 || at >= s.size() || s[at++] != separator) return false;
  out->year = Digits(s, &at, 4, 4);
  return out->year >= 0 && at == s.size();
}

[[noreturn]] void Bad(const std::string& field, const std::string& text, const std::string& why) {
  throw InputError(fmt::format("{}: '{}' {}", field, Escaped(text), why));
}

// `form` names how the numbers were read, for the message.
CivilDate Checked(const std::string& field, const std::string& text, int day, int month,
                  int year, const char* form) {
  if (year < 1) Bad(field, text, "is not a date from year 1 to 9999");
  if (!DateExists(day, month, year))
    Bad(field, text, fmt::format("is not a date that exists (read as {})", form));
  return CivilDate{day, month, year};
}

bool IsMeridiem(std::string_view s, char letter) {
  // AM, A.M., am, a.m.
  if (s.size() == 2) return (s[0] | 32) == letter && (s[1] | 32) == 'm';
  if (s.size() == 4) return (s[0] | 32) == letter && s[1] == '.' && (s[2] | 32) == 'm' && s[3] == '.';
  return false;
}

}  // namespace

DateOrder DateOrderNamed(const std::string& field, const std::string& name) {
  if (name == "dmy") return DateOrder::kDayFirst;
  if (name == "mdy") return DateOrder::kMonthFirst;
  throw InputError(fmt::format("{}: '{}' is not a date order (dmy: 21/03/1995, mdy: 03/21/1995)",
                               field, Escaped(name)));
}

void DateOrderFinder::Add(int row, std::string_view raw) {
  DayMonthYear d;
  const std::string_view text = Trimmed(raw);
  if (!SplitDate(text, '/', &d)) return;
  if (d.first > 12 && d.second <= 12 && day_first_ == 0) day_first_ = row, day_text_ = text;
  if (d.second > 12 && d.first <= 12 && month_first_ == 0) month_first_ = row, month_text_ = text;
  if (d.first <= 12 && d.second <= 12 && d.first != d.second && either_ == 0)
    either_ = row, either_text_ = text;
}

DateOrder DateOrderFinder::Order(DateOrder given, const std::string& source) const {
  if (given != DateOrder::kUnknown) return given;
  if (day_first_ != 0 && month_first_ != 0)
    throw InputError(fmt::format(
        "{}: row {}: date: '{}' is day first, but row {}: '{}' is month first; give "
        "--date-order dmy or mdy and mend the rows of the other order",
        source, day_first_, Escaped(day_text_), month_first_, Escaped(month_text_)));
  if (day_first_ != 0) return DateOrder::kDayFirst;
  if (month_first_ != 0) return DateOrder::kMonthFirst;
  if (either_ != 0)
    throw InputError(fmt::format(
        "{}: row {}: date: '{}' may be day/month or month/day and no date of the file tells "
        "which; give --date-order dmy or mdy",
        source, either_, Escaped(either_text_)));
  return DateOrder::kUnknown;
}

DateOrder ColumnDateOrder(const std::vector<std::pair<int, std::string_view>>& dates,
                          DateOrder given, const std::string& source) {
  if (given != DateOrder::kUnknown) return given;
  DateOrderFinder finder;
  for (const auto& [row, raw] : dates) finder.Add(row, raw);
  return finder.Order(given, source);
}

CivilDate ParseSheetDate(const std::string& field, const std::string& raw, DateOrder order) {
  const std::string_view text = Trimmed(raw);
  DayMonthYear d;
  if (SplitDate(text, '.', &d)) return Checked(field, raw, d.first, d.second, d.year, "DD.MM.YYYY");
  if (SplitDate(text, '/', &d)) {
    if (order == DateOrder::kMonthFirst)
      return Checked(field, raw, d.second, d.first, d.year, "MM/DD/YYYY");
    return Checked(field, raw, d.first, d.second, d.year, "DD/MM/YYYY");
  }
  // The forms that begin with the year, with their own messages.
  if (text.size() >= 4 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9' &&
      text[2] >= '0' && text[2] <= '9' && text[3] >= '0' && text[3] <= '9')
    return ParseDate(field, raw);
  Bad(field, raw, "is not a date (YYYY-MM-DD, DD/MM/YYYY, DD.MM.YYYY or MM/DD/YYYY)");
}

ClockTime ParseSheetTime(const std::string& field, const std::string& raw) {
  std::string_view text = Trimmed(raw);
  const size_t last_digit = text.find_last_of("0123456789");
  if (last_digit == std::string_view::npos || last_digit + 1 == text.size())
    return ParseTime(field, raw);
  const std::string_view suffix = Trimmed(text.substr(last_digit + 1));
  const bool am = IsMeridiem(suffix, 'a'), pm = IsMeridiem(suffix, 'p');
  if (!am && !pm) return ParseTime(field, raw);
  const std::string_view clock = text.substr(0, last_digit + 1);
  size_t at = 0;
  ClockTime t;
  t.hours = Digits(clock, &at, 1, 2);
  bool ok = t.hours >= 0 && at < clock.size() && clock[at++] == ':';
  if (ok) t.minutes = Digits(clock, &at, 2, 2);
  ok = ok && t.minutes >= 0;
  if (ok && at < clock.size()) {
    ok = clock[at++] == ':';
    if (ok) t.seconds = Digits(clock, &at, 2, 2);
    ok = ok && t.seconds >= 0 && at == clock.size();
  }
  if (!ok) Bad(field, raw, "is not a time (h:MM AM or h:MM:SS PM)");
  // Hour 0 is written by some programs for 12 ("0:30 AM" is half past midnight).
  if (t.hours > 12 || t.minutes > 59 || t.seconds > 59)
    Bad(field, raw, "is not a time of day (0:00 or 12:00 to 11:59:59 before AM or PM)");
  if (t.hours == 12) t.hours = 0;
  if (pm) t.hours += 12;
  return t;
}

}  // namespace host
