// SPDX-License-Identifier: MIT
// Profections; see profections.h.
#include "engine/techniques/profections.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <fmt/format.h>

#include "engine/model/birth_data.h"
#include "engine/text/errors.h"
#include "orbexa.h"

namespace host {
namespace {

bool Before(const CivilDate& a, const CivilDate& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

int DaysIn(int month, int year) {
  int d = 31;
  while (d > 28 && !DateExists(d, month, year)) --d;
  return d;
}

// The day `day` of month `month` of `year`, or the month's last day when it is shorter.
CivilDate DayOf(int day, int month, int year) { return CivilDate{std::min(day, DaysIn(month, year)), month, year}; }

ProfectionStep Step(int asc_sign, int count, const CivilDate& from) {
  ProfectionStep s;
  s.sign = (asc_sign + count) % 12;
  s.house = count % 12 + 1;
  s.ruler = TraditionalRuler(s.sign);
  s.from = from;
  return s;
}

}  // namespace

int TraditionalRuler(int sign) {
  static constexpr int kRulers[12] = {5, 4, 3, 2, 1, 3, 4, 5, 6, 7, 7, 6};
  return kRulers[((sign % 12) + 12) % 12];
}

CivilDate BirthdayIn(const CivilDate& birth, int year) { return DayOf(birth.day, birth.month, year); }

Profection Profect(double natal_asc, const CivilDate& birth, const CivilDate& date) {
  Profection p;
  const int asc_sign = static_cast<int>(std::floor(modcircle(natal_asc) / 30.0)) % 12;
  int year = date.year;
  if (Before(date, BirthdayIn(birth, year))) --year;
  p.age = std::max(0, year - birth.year);
  const CivilDate year_start = p.age == 0 ? birth : BirthdayIn(birth, year);
  // The months turn on the birthday's day of each month after the birthday.
  CivilDate month_start = year_start;
  for (int m = 1; m < 12; ++m) {
    int month = birth.month + m, y = year;
    if (month > 12) month -= 12, ++y;
    const CivilDate next = DayOf(birth.day, month, y);
    if (Before(date, next)) break;
    p.month = m;
    month_start = next;
  }
  p.annual = Step(asc_sign, p.age, year_start);
  p.monthly = Step(asc_sign, p.age + p.month, month_start);
  return p;
}

void CheckProfectionDate(const std::string& field, const std::string& text, const CivilDate& date,
                         const CivilDate& birth) {
  if (std::tie(date.year, date.month, date.day) < std::tie(birth.year, birth.month, birth.day))
    throw InputError(fmt::format("{}: '{}' is before the birth ({})", field, text, ShowDate(birth)));
}

}  // namespace host
