// SPDX-License-Identifier: MIT
// Parsing and showing birth data; see birth_data.h.
#include "engine/model/birth_data.h"

#include "engine/model/calendar.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "engine/text/echo.h"
#include "engine/text/errors.h"

namespace host {
namespace {

[[noreturn]] void Bad(const std::string& field, const std::string& text, const std::string& why) {
  throw InputError(fmt::format("{}: '{}' {}", field, Escaped(text), why));
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

int Lower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// The longest text a date, time, zone or angle field may hold: the longest accepted form with
// a generous fraction is well under it, and a longer text is refused before it is read.
constexpr size_t kMostFieldBytes = 64;

void CheckLength(const std::string& field, const std::string& raw) {
  if (raw.size() > kMostFieldBytes)
    throw InputError(fmt::format("{}: '{}' is longer than {} characters ({})", field,
                                 Escaped(raw), kMostFieldBytes, raw.size()));
}

// A left-to-right reader of the small fixed grammars below. Digits are the ASCII digits only;
// blanks (IsBlank) are space, tab, newline, vertical tab, form feed and carriage return.
class Reader {
public:
  explicit Reader(std::string_view text) : s_(text) {}

  bool AtEnd() const { return at_ == s_.size(); }
  size_t at() const { return at_; }
  void Reset(size_t at) { at_ = at; }
  char Peek() const { return AtEnd() ? '\0' : s_[at_]; }

  // Takes `c` when it comes next.
  bool Take(char c) {
    if (AtEnd() || s_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Takes one of `set` when it comes next; the character taken, or '\0'.
  char TakeOneOf(std::string_view set) {
    if (AtEnd() || set.find(s_[at_]) == std::string_view::npos) return '\0';
    return s_[at_++];
  }
  // Takes the whole run of digits that comes next when it is `least` to `most` digits long;
  // takes nothing and returns an empty text otherwise. (Every digit group of these grammars is
  // followed by something that is not a digit, so a longer run can never match.)
  std::string_view Digits(size_t least, size_t most) {
    size_t end = at_;
    while (end < s_.size() && IsDigit(s_[end])) ++end;
    size_t n = end - at_;
    if (n < least || n > most) return {};
    std::string_view run = s_.substr(at_, n);
    at_ = end;
    return run;
  }
  // Digits as Digits(1, most_whole), then '.' and one or more digits if they follow: the
  // number as written, or an empty text (nothing taken) when there are no leading digits.
  std::string_view Number(size_t most_whole) {
    size_t start = at_;
    if (Digits(1, most_whole).empty()) return {};
    if (Peek() == '.' && at_ + 1 < s_.size() && IsDigit(s_[at_ + 1])) {
      ++at_;
      Digits(1, s_.size());
    }
    return s_.substr(start, at_ - start);
  }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(s_[at_])) ++at_;
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  }

private:
  std::string_view s_;
  size_t at_ = 0;
};

int Whole(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

double Decimal(std::string_view number) {
  double v = 0;
  std::from_chars(number.data(), number.data() + number.size(), v);
  return v;
}

// The forms of an angle, each read into these parts.
struct AngleParts {
  std::string_view degrees, minutes, seconds;  // seconds empty when not given
  char sign = '\0';                            // '+', '-' or none
  char letter = '\0';                          // hemisphere letter or none
};

// The table's own form: 1 to `deg_digits` digits, hemisphere letter, two-digit minutes.
bool TableForm(std::string_view text, size_t deg_digits, std::string_view letters, AngleParts* p) {
  Reader r(text);
  p->degrees = r.Digits(1, deg_digits);
  if (p->degrees.empty() || !(p->letter = r.TakeOneOf(letters))) return false;
  p->minutes = r.Digits(2, 2);
  return !p->minutes.empty() && r.AtEnd();
}

// After the minutes (and seconds) of a degrees-minutes form: an optional apostrophe, blanks,
// the hemisphere letter, the end.
bool LetterAtEnd(Reader& r, std::string_view letters, AngleParts* p) {
  r.Take('\'');
  r.SkipBlanks();
  p->letter = r.TakeOneOf(letters);
  return p->letter && r.AtEnd();
}

// Degrees and minutes with an optional seconds part and a hemisphere letter: 46°38'W, 46d38W,
// 46:38:10W, 46 38 10.5 W, 46°38'10"W, 46°38'10''W.
bool DegreesMinutesForm(std::string_view text, size_t deg_digits, std::string_view letters,
                        AngleParts* p) {
  Reader r(text);
  p->degrees = r.Digits(1, deg_digits);
  if (p->degrees.empty()) return false;
  if (!r.Take('\xC2') || !r.Take('\xB0')) {  // the degree sign, two bytes in UTF-8
    r.Reset(p->degrees.size());
    if (!r.TakeOneOf("d: ")) return false;
  }
  r.SkipBlanks();
  p->minutes = r.Number(2);
  if (p->minutes.empty()) return false;
  const size_t after_minutes = r.at();
  if (r.TakeOneOf("': ")) {
    r.SkipBlanks();
    p->seconds = r.Number(2);
    if (!p->seconds.empty()) {
      if (!r.Take('"') && r.Take('\'')) r.Take('\'');  // ", '' or nothing; LetterAtEnd takes one more '
      if (LetterAtEnd(r, letters, p)) return true;
    }
    // Without seconds: what follows the minutes must be the letter part alone.
    p->seconds = {};
    r.Reset(after_minutes);
  }
  return LetterAtEnd(r, letters, p);
}

// A decimal number with an optional sign or an optional hemisphere letter: -46.633, 46.633W.
bool DecimalForm(std::string_view text, size_t deg_digits, std::string_view letters,
                 AngleParts* p) {
  Reader r(text);
  p->sign = r.TakeOneOf("+-");
  p->degrees = r.Number(deg_digits);
  if (p->degrees.empty()) return false;
  r.SkipBlanks();
  p->letter = r.TakeOneOf(letters);
  return r.AtEnd();
}

// The forms of a time zone, each read into these parts.
struct ZoneParts {
  std::string_view hours, minutes;
  char sign = '\0', letter = '\0';
};

// The table's form: one or two digits of hours, e/w (either case), two digits of minutes.
bool ZoneTableForm(std::string_view text, ZoneParts* z) {
  Reader r(text);
  return !(z->hours = r.Digits(1, 2)).empty() && (z->letter = r.TakeOneOf("eEwW")) &&
         !(z->minutes = r.Digits(2, 2)).empty() && r.AtEnd();
}

// A clock offset: an optional sign, one or two digits of hours, a colon, two of minutes.
bool ZoneClockForm(std::string_view text, ZoneParts* z) {
  Reader r(text);
  z->sign = r.TakeOneOf("+-");
  return !(z->hours = r.Digits(1, 2)).empty() && r.Take(':') &&
         !(z->minutes = r.Digits(2, 2)).empty() && r.AtEnd();
}

// Decimal hours: an optional sign, one or two digits, an optional fraction.
bool ZoneDecimalForm(std::string_view text, ZoneParts* z) {
  Reader r(text);
  z->sign = r.TakeOneOf("+-");
  return !(z->hours = r.Number(2)).empty() && r.AtEnd();
}

// Shared by longitude and latitude: `pos` and `neg` are the hemisphere letters (lower case) that
// make the value positive and negative, `max_deg` the largest magnitude.
int ParseAngle(const std::string& field, const std::string& raw, char pos, char neg, int max_deg,
               size_t deg_digits, const char* forms) {
  CheckLength(field, raw);
  const std::string text = Trim(raw);
  const char letters[] = {pos, neg, char(pos - 32), char(neg - 32)};
  const std::string_view letter_set(letters, sizeof letters);
  AngleParts p;
  int sign = 0;
  double degrees = 0;
  if (TableForm(text, deg_digits, letter_set, &p)) {
    int mins = Whole(p.minutes);
    if (mins >= 60) Bad(field, raw, "has minutes of 60 or more");
    sign = Lower(p.letter) == pos ? 1 : -1;
    int d = Whole(p.degrees);
    if (d > max_deg || (d == max_deg && mins > 0))
      Bad(field, raw, fmt::format("lies beyond {} degrees", max_deg));
    return sign * (d * 60 + mins);
  }
  p = AngleParts{};
  if (DegreesMinutesForm(text, deg_digits, letter_set, &p)) {
    double mins = Decimal(p.minutes);
    double secs = p.seconds.empty() ? 0.0 : Decimal(p.seconds);
    if (mins >= 60) Bad(field, raw, "has minutes of 60 or more");
    if (secs >= 60) Bad(field, raw, "has seconds of 60 or more");
    degrees = Whole(p.degrees) + mins / 60.0 + secs / 3600.0;
    sign = Lower(p.letter) == pos ? 1 : -1;
  } else if (p = AngleParts{}; DecimalForm(text, deg_digits, letter_set, &p)) {
    degrees = Decimal(p.degrees);
    if (p.letter) {
      if (p.sign) Bad(field, raw, "has both a sign and a hemisphere letter");
      sign = Lower(p.letter) == pos ? 1 : -1;
    } else {
      sign = p.sign == '-' ? -1 : 1;
    }
  } else {
    Bad(field, raw, fmt::format("is not a {}", forms));
  }
  if (degrees > max_deg) Bad(field, raw, fmt::format("lies beyond {} degrees", max_deg));
  int total = ArcMinutes(degrees);
  if (total > max_deg * 60) Bad(field, raw, fmt::format("lies beyond {} degrees", max_deg));
  return sign * total;
}

}  // namespace

bool DateExists(int day, int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  int last = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > last) return false;
  return CalendarOfDate(year, month, day) != CalendarOf::kSkipped;
}

CivilDate ParseDate(const std::string& field, const std::string& raw) {
  CheckLength(field, raw);
  const std::string text = Trim(raw);
  // YYYY-MM-DD or YYYY/MM/DD (month and day of one or two digits), or YYYYMMDD.
  Reader r(text);
  std::string_view y, m, d;
  if (!(y = r.Digits(8, 8)).empty() && r.AtEnd()) {
    m = y.substr(4, 2);
    d = y.substr(6, 2);
    y = y.substr(0, 4);
  } else {
    r.Reset(0);
    char sep = '\0';
    if ((y = r.Digits(4, 4)).empty() || !(sep = r.TakeOneOf("-/")) ||
        (m = r.Digits(1, 2)).empty() || !r.Take(sep) || (d = r.Digits(1, 2)).empty() || !r.AtEnd())
      Bad(field, raw, "is not a date (YYYY-MM-DD)");
  }
  CivilDate date{Whole(d), Whole(m), Whole(y)};
  if (date.year < 1) Bad(field, raw, "is not a date from year 1 to 9999");
  if (!DateExists(date.day, date.month, date.year)) Bad(field, raw, "is not a date that exists");
  return date;
}

ClockTime ParseTime(const std::string& field, const std::string& raw) {
  CheckLength(field, raw);
  const std::string text = Trim(raw);
  // H:MM or HH:MM with an optional :SS, or HHMM or HHMMSS.
  Reader r(text);
  std::string_view h, m, s;
  std::string_view run = r.Digits(4, 6);
  if (!run.empty() && run.size() != 5 && r.AtEnd()) {
    h = run.substr(0, 2);
    m = run.substr(2, 2);
    s = run.substr(4);
  } else {
    r.Reset(0);
    if ((h = r.Digits(1, 2)).empty() || !r.Take(':') || (m = r.Digits(2, 2)).empty() ||
        (r.Take(':') && (s = r.Digits(2, 2)).empty()) || !r.AtEnd())
      Bad(field, raw, "is not a time (HH:MM or HH:MM:SS)");
  }
  ClockTime t{Whole(h), Whole(m), Whole(s)};
  if (t.hours > 23 || t.minutes > 59 || t.seconds > 59)
    Bad(field, raw, "is not a time of day (00:00:00 to 23:59:59)");
  return t;
}

int ParseZone(const std::string& field, const std::string& raw) {
  CheckLength(field, raw);
  std::string text = Trim(raw);
  std::string upper;
  for (char c : text) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (upper == "Z" || upper == "UTC" || upper == "GMT") return 0;
  if (upper.rfind("UTC", 0) == 0 || upper.rfind("GMT", 0) == 0) text = Trim(text.substr(3));
  int minutes = 0;
  ZoneParts z;
  if (ZoneTableForm(text, &z)) {
    if (Whole(z.minutes) >= 60) Bad(field, raw, "has minutes of 60 or more");
    minutes = Whole(z.hours) * 60 + Whole(z.minutes);
    if (Lower(z.letter) == 'w') minutes = -minutes;
  } else if (z = ZoneParts{}; ZoneClockForm(text, &z)) {
    if (Whole(z.minutes) >= 60) Bad(field, raw, "has minutes of 60 or more");
    minutes = Whole(z.hours) * 60 + Whole(z.minutes);
    if (z.sign == '-') minutes = -minutes;
  } else if (z = ZoneParts{}; ZoneDecimalForm(text, &z)) {
    double hours = Decimal(z.hours);
    if (hours > 14) Bad(field, raw, "lies beyond 14 hours");
    minutes = static_cast<int>(std::lround(hours * 60));
    if (z.sign == '-') minutes = -minutes;
  } else {
    Bad(field, raw, "is not a time zone (hours from UTC, such as -3, +5:30 or 03w00)");
  }
  if (minutes > 14 * 60 || minutes < -14 * 60) Bad(field, raw, "lies beyond 14 hours");
  return minutes;
}

int ParseYear(const std::string& field, const std::string& raw) {
  CheckLength(field, raw);
  const std::string text = Trim(raw);
  Reader r(text);
  r.Take('+');
  std::string_view digits = r.Digits(1, kMostFieldBytes);
  // Leading zeros are allowed (0995); more than four significant digits is no year.
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  if (digits.empty() || !r.AtEnd() || digits.size() > 4 || Whole(digits) < 1)
    Bad(field, raw, "is not a year from 1 to 9999");
  return Whole(digits);
}

int ParseLongitude(const std::string& field, const std::string& text) {
  return ParseAngle(field, text, 'e', 'w', 180, 3,
                    "longitude (degrees east, negative west, such as -46.633, 46W38 or 046w38)");
}

int ParseLatitude(const std::string& field, const std::string& text) {
  return ParseAngle(field, text, 'n', 's', 90, 2,
                    "latitude (degrees north, negative south, such as -23.55 or 23s33)");
}

int ArcMinutes(double degrees) { return static_cast<int>(std::lround(degrees * 60.0)); }

namespace {

// The table's texts are written for every record of an import or export: by hand, as
// "{:0Nd}" would write them (at least `width` characters, zeros after a minus sign), at `out`;
// gives the end.
char* PutNumber(char* out, int n, int width) {
  char digits[12];
  int k = 0;
  unsigned u = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  do {
    digits[k++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u > 0);
  if (n < 0) {
    *out++ = '-';
    --width;
  }
  for (int i = k; i < width; ++i) *out++ = '0';
  while (k > 0) *out++ = digits[--k];
  return out;
}

// Degrees (or hours) of width `width`, the side letter, two digits of minutes.
std::string SidedText(int minutes, int width, char side) {
  const int a = std::abs(minutes);
  char text[32];
  char* end = PutNumber(text, a / 60, width);
  *end++ = side;
  end = PutNumber(end, a % 60, 2);
  return std::string(text, end);
}

}  // namespace

std::string ZoneText(int east) { return SidedText(east, 2, east > 0 ? 'e' : 'w'); }
std::string LongitudeText(int east) { return SidedText(east, 3, east > 0 ? 'e' : 'w'); }
std::string LatitudeText(int north) { return SidedText(north, 2, north < 0 ? 's' : 'n'); }
std::string TimeText(const ClockTime& t) {
  char text[48];
  char* end = PutNumber(text, t.hours, 2);
  end = PutNumber(end, t.minutes, 2);
  end = PutNumber(end, t.seconds, 2);
  return std::string(text, end);
}

std::string ShowZone(int east) {
  int a = std::abs(east);
  return fmt::format("UTC{}{:02d}:{:02d}", east < 0 ? '-' : '+', a / 60, a % 60);
}
std::string ShowLongitude(int east) {
  int a = std::abs(east);
  return fmt::format("{}\xC2\xB0{:02d}'{}", a / 60, a % 60, east > 0 ? 'E' : 'W');
}
std::string ShowLatitude(int north) {
  int a = std::abs(north);
  return fmt::format("{}\xC2\xB0{:02d}'{}", a / 60, a % 60, north < 0 ? 'S' : 'N');
}
// Shown for every record of a listing or an export: by hand, as the formatter would.
std::string ShowDate(const CivilDate& d) {
  char text[48];
  char* end = PutNumber(text, d.year, 4);
  *end++ = '-';
  end = PutNumber(end, d.month, 2);
  *end++ = '-';
  end = PutNumber(end, d.day, 2);
  return std::string(text, end);
}
std::string ShowTime(const ClockTime& t) {
  char text[48];
  char* end = PutNumber(text, t.hours, 2);
  *end++ = ':';
  end = PutNumber(end, t.minutes, 2);
  *end++ = ':';
  end = PutNumber(end, t.seconds, 2);
  return std::string(text, end);
}

}  // namespace host
