// SPDX-License-Identifier: MIT
// Secondary progressions: the chart of the day that many days after birth as the person is
// years old ("a day for a year"), with the angles moved by the solar arc in right ascension.
#ifndef HOST_PROGRESSIONS_H
#define HOST_PROGRESSIONS_H

#include "orbexa.h"

namespace host {

// The year of the progression: the tropical year in days (the Sun's return to the equinox),
// so that the progressed Sun advances about a degree for each year of life.
inline constexpr double kDaysPerProgressedYear = 365.24219;

// The progressed instant, day number (UT): birth + (date - birth) / kDaysPerProgressedYear.
// Given both as day numbers (UT); a date before birth progresses backwards.
double ProgressedDay(double birth_jd, double date_jd);

// The solar arc in right ascension, degrees in (-180, 180]: the progressed Sun's right
// ascension minus the natal Sun's, each with the obliquity of its own record.
// Given natal and progressed: lon[1], lat[1], obliq, sid_offset of computed charts.
double SolarArcInRightAscension(const RADIX& natal, const RADIX& progressed);

// Moves the angles of a progressed chart by the solar arc: its local sidereal time becomes the
// natal one plus the arc (the natal latitude and the progressed obliquity), and the ascendant,
// midheaven, vertex, east point, house cusps and the points that follow from them (the part of
// fortune, the copies of the ascendant and midheaven) are computed anew from it by the library.
// Given natal: a computed chart (ramc, geolat, lon[1], lat[1], obliq, sid_offset);
// progressed: the chart cast for the progressed instant (at the birth place); defaults: its
// settings. Returned: progressed->ramc, asc, mc, vertex, eastpoint, cusp[1 .. 13],
// lon[12 .. 15]; every other field is kept (the node's daily motion and retrograde flag too).
// Returns the arc, degrees.
double ProgressAngles(const RADIX& natal, RADIX* progressed, DEFAULTS* defaults);

}  // namespace host

#endif
