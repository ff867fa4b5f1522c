// Parsing and showing birth data; see birth_data.h.
#include "birth_data.h"

#include <cmath>
#include <regex>

#include <fmt/format.h>

#include "errors.h"

namespace host {
namespace {

[[noreturn]] void Bad(const std::string& field, const std::string& text, const std::string& why) {
  throw InputError(fmt::format("{}: '{}' {}", field, text, why));
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool IsLeap(int year) {
  // Julian calendar up to 1582, Gregorian after (the reform year itself is a Julian leap rule
  // case: 1582 is not divisible by 4).
  if (year <= 1582) return year % 4 == 0;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Lower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Degrees, minutes and an optional fraction of a minute as whole arc minutes, rounded.
int Minutes(double degrees) { return static_cast<int>(std::lround(degrees * 60.0)); }

// Shared by longitude and latitude: `pos` and `neg` are the hemisphere letters (lower case) that
// make the value positive and negative, `max_deg` the largest magnitude.
int ParseAngle(const std::string& field, const std::string& raw, char pos, char neg, int max_deg,
               int deg_digits, const char* forms) {
  const std::string text = Trim(raw);
  const std::string letters = fmt::format("{}{}{}{}", pos, neg, char(pos - 32), char(neg - 32));
  std::smatch m;
  int sign = 0;
  double degrees = 0;
  // The table's own form: degrees, hemisphere letter, two-digit minutes.
  const std::regex table_form(fmt::format("^(\\d{{1,{}}})([{}])(\\d{{2}})$", deg_digits, letters));
  const std::regex dms_form(fmt::format(
      "^(\\d{{1,{}}})(?:\xC2\xB0|d|:| )\\s*(\\d{{1,2}}(?:\\.\\d+)?)(?:(?:'|:| )\\s*"
      "(\\d{{1,2}}(?:\\.\\d+)?)(?:\"|'')?)?'?\\s*([{}])$",
      deg_digits, letters));
  const std::regex decimal_form(
      fmt::format("^([+-])?(\\d{{1,{}}}(?:\\.\\d+)?)\\s*([{}])?$", deg_digits, letters));
  if (std::regex_match(text, m, table_form)) {
    int mins = std::stoi(m[3].str());
    if (mins >= 60) Bad(field, raw, "has minutes of 60 or more");
    degrees = std::stoi(m[1].str()) + mins / 60.0;
    sign = Lower(m[2].str()[0]) == pos ? 1 : -1;
    int d = std::stoi(m[1].str());
    if (d > max_deg || (d == max_deg && mins > 0))
      Bad(field, raw, fmt::format("lies beyond {} degrees", max_deg));
    return sign * (d * 60 + mins);
  }
  if (std::regex_match(text, m, dms_form)) {
    double mins = std::stod(m[2].str());
    double secs = m[3].matched ? std::stod(m[3].str()) : 0.0;
    if (mins >= 60) Bad(field, raw, "has minutes of 60 or more");
    if (secs >= 60) Bad(field, raw, "has seconds of 60 or more");
    degrees = std::stoi(m[1].str()) + mins / 60.0 + secs / 3600.0;
    sign = Lower(m[4].str()[0]) == pos ? 1 : -1;
  } else if (std::regex_match(text, m, decimal_form)) {
    degrees = std::stod(m[2].str());
    bool minus = m[1].matched && m[1].str() == "-";
    if (m[3].matched) {
      if (m[1].matched) Bad(field, raw, "has both a sign and a hemisphere letter");
      sign = Lower(m[3].str()[0]) == pos ? 1 : -1;
    } else {
      sign = minus ? -1 : 1;
    }
  } else {
    Bad(field, raw, fmt::format("is not a {}", forms));
  }
  if (degrees > max_deg) Bad(field, raw, fmt::format("lies beyond {} degrees", max_deg));
  int total = Minutes(degrees);
  if (total > max_deg * 60) Bad(field, raw, fmt::format("lies beyond {} degrees", max_deg));
  return sign * total;
}

}  // namespace

bool DateExists(int day, int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  int last = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
  if (day > last) return false;
  // The calendar reform: 1582 October 4 was followed by October 15.
  if (year == 1582 && month == 10 && day > 4 && day < 15) return false;
  return true;
}

CivilDate ParseDate(const std::string& field, const std::string& raw) {
  const std::string text = Trim(raw);
  std::smatch m;
  static const std::regex forms(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$|^(\d{4})/(\d{1,2})/(\d{1,2})$|^(\d{4})(\d{2})(\d{2})$)");
  if (!std::regex_match(text, m, forms)) Bad(field, raw, "is not a date (YYYY-MM-DD)");
  int base = m[1].matched ? 1 : m[4].matched ? 4 : 7;
  CivilDate d{std::stoi(m[base + 2].str()), std::stoi(m[base + 1].str()),
              std::stoi(m[base].str())};
  if (d.year < 1) Bad(field, raw, "is not a date from year 1 to 9999");
  if (!DateExists(d.day, d.month, d.year)) Bad(field, raw, "is not a date that exists");
  return d;
}

ClockTime ParseTime(const std::string& field, const std::string& raw) {
  const std::string text = Trim(raw);
  std::smatch m;
  static const std::regex forms(R"(^(\d{1,2}):(\d{2})(?::(\d{2}))?$|^(\d{2})(\d{2})(\d{2})?$)");
  if (!std::regex_match(text, m, forms)) Bad(field, raw, "is not a time (HH:MM or HH:MM:SS)");
  int base = m[1].matched ? 1 : 4;
  ClockTime t{std::stoi(m[base].str()), std::stoi(m[base + 1].str()),
              m[base + 2].matched ? std::stoi(m[base + 2].str()) : 0};
  if (t.hours > 23 || t.minutes > 59 || t.seconds > 59)
    Bad(field, raw, "is not a time of day (00:00:00 to 23:59:59)");
  return t;
}

int ParseZone(const std::string& field, const std::string& raw) {
  std::string text = Trim(raw);
  std::string upper;
  for (char c : text) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (upper == "Z" || upper == "UTC" || upper == "GMT") return 0;
  if (upper.rfind("UTC", 0) == 0 || upper.rfind("GMT", 0) == 0) text = Trim(text.substr(3));
  std::smatch m;
  static const std::regex table_form(R"(^(\d{1,2})([eEwW])(\d{2})$)");
  static const std::regex clock_form(R"(^([+-])?(\d{1,2}):(\d{2})$)");
  static const std::regex decimal_form(R"(^([+-])?(\d{1,2}(?:\.\d+)?)$)");
  int minutes = 0;
  if (std::regex_match(text, m, table_form)) {
    int mm = std::stoi(m[3].str());
    if (mm >= 60) Bad(field, raw, "has minutes of 60 or more");
    minutes = std::stoi(m[1].str()) * 60 + mm;
    if (Lower(m[2].str()[0]) == 'w') minutes = -minutes;
  } else if (std::regex_match(text, m, clock_form)) {
    int mm = std::stoi(m[3].str());
    if (mm >= 60) Bad(field, raw, "has minutes of 60 or more");
    minutes = std::stoi(m[2].str()) * 60 + mm;
    if (m[1].matched && m[1].str() == "-") minutes = -minutes;
  } else if (std::regex_match(text, m, decimal_form)) {
    double hours = std::stod(m[2].str());
    if (hours > 14) Bad(field, raw, "lies beyond 14 hours");
    minutes = static_cast<int>(std::lround(hours * 60));
    if (m[1].matched && m[1].str() == "-") minutes = -minutes;
  } else {
    Bad(field, raw, "is not a time zone (hours from UTC, such as -3, +5:30 or 03w00)");
  }
  if (minutes > 14 * 60 || minutes < -14 * 60) Bad(field, raw, "lies beyond 14 hours");
  return minutes;
}

int ParseLongitude(const std::string& field, const std::string& text) {
  return ParseAngle(field, text, 'e', 'w', 180, 3,
                    "longitude (degrees east, negative west, such as -46.633, 46W38 or 046w38)");
}

int ParseLatitude(const std::string& field, const std::string& text) {
  return ParseAngle(field, text, 'n', 's', 90, 2,
                    "latitude (degrees north, negative south, such as -23.55 or 23s33)");
}

std::string ZoneText(int east) {
  int a = std::abs(east);
  return fmt::format("{:02d}{}{:02d}", a / 60, east > 0 ? 'e' : 'w', a % 60);
}
std::string LongitudeText(int east) {
  int a = std::abs(east);
  return fmt::format("{:03d}{}{:02d}", a / 60, east > 0 ? 'e' : 'w', a % 60);
}
std::string LatitudeText(int north) {
  int a = std::abs(north);
  return fmt::format("{:02d}{}{:02d}", a / 60, north < 0 ? 's' : 'n', a % 60);
}
std::string TimeText(const ClockTime& t) {
  return fmt::format("{:02d}{:02d}{:02d}", t.hours, t.minutes, t.seconds);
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
std::string ShowDate(const CivilDate& d) {
  return fmt::format("{:04d}-{:02d}-{:02d}", d.year, d.month, d.day);
}
std::string ShowTime(const ClockTime& t) {
  return fmt::format("{:02d}:{:02d}:{:02d}", t.hours, t.minutes, t.seconds);
}

}  // namespace host
