// SPDX-License-Identifier: MIT
// Profections: the ascendant moved on one whole sign for each year of life (annual) and one
// more for each month since the last birthday (monthly); the sign reached, its house counted
// from the natal ascendant's sign, and its ruler, the lord of the year or month.
#ifndef HOST_ENGINE_TECHNIQUES_PROFECTIONS_H
#define HOST_ENGINE_TECHNIQUES_PROFECTIONS_H

#include <string>

#include "engine/model/birth_data.h"
#include "engine/model/chart_record.h"

namespace host {

// The traditional ruler of sign 0 Aries .. 11 Pisces, a body index (1 Sun .. 7 Saturn): Mars,
// Venus, Mercury, Moon, Sun, Mercury, Venus, Mars, Jupiter, Saturn, Saturn, Jupiter.
int TraditionalRuler(int sign);

// The birthday of `year` for a birth on `birth`: the same day and month; a 29 February birth
// keeps its birthday on 28 February in a common year (the last day of the month it was born in).
CivilDate BirthdayIn(const CivilDate& birth, int year);

struct ProfectionStep {
  int sign = 0;     // 0 Aries .. 11 Pisces
  int house = 0;    // 1 .. 12, whole signs from the natal ascendant's
  int ruler = 0;    // its traditional ruler, a body index
  CivilDate from;   // the first day of the year or month it rules
};

struct Profection {
  int age = 0;              // whole years completed at the date
  int month = 0;            // whole months completed since the last birthday, 0 .. 11
  ProfectionStep annual, monthly;
};

// Given: the natal ascendant, degrees; the birth date and a date on or after it (the caller
// refuses an earlier one). Returned: the profections in force on that date. The years and
// months turn on the birthday (BirthdayIn) and on the same day of each month after it (the
// last day of a shorter month).
Profection Profect(double natal_asc, const CivilDate& birth, const CivilDate& date);

// Nothing when `date` (typed as `text` in field `field`) is on or after `birth`; else
// InputError "FIELD: 'TEXT' is before the birth (YYYY-MM-DD)": profections begin at birth.
void CheckProfectionDate(const std::string& field, const std::string& text, const CivilDate& date,
                         const CivilDate& birth);

}  // namespace host

#endif
