// SPDX-License-Identifier: MIT
// The frame of date of a chart, each quantity by one formula: Julian centuries, the mean
// obliquity, the mean lunar node, the sidereal offset and the right ascension of the
// midheaven. Angles::ramc writes them into the chart record; the returns' vernal-point
// correction takes the node and the offset from here too. Pure functions. Not exported.
#ifndef ORBEXA_HOUSES_FRAME_OF_DATE_H
#define ORBEXA_HOUSES_FRAME_OF_DATE_H

namespace orbexa::houses {

// Julian centuries T from day number jd (days from 1899 December 31, 12h).
double julian_centuries(double jd);

// Mean obliquity of the ecliptic, radians, linear in T.
double mean_obliquity(double t);

// Mean longitude of the Moon's ascending node, degrees in [0, 360), from arc-seconds.
double mean_node(double t);

// Minus the Fagan-Bradley ayanamsa referred to the true equinox of date, degrees: 84038.27
// arc-seconds at T = 0, the general precession since then and the nutation in longitude
// (terms in the node, `node` degrees, and in twice the Sun's mean longitude).
double sidereal_offset(double t, double node);

// Right ascension of the midheaven, radians in [0, 2pi): the Greenwich sidereal time in hours
// at T (taken at the chart's instant, so 2400.0513 T already carries the sidereal excess of
// the time of day) plus `ut` hours, times 15, minus `geolon` (degrees, west positive).
double right_ascension_of_midheaven(double t, double ut, double geolon);

}  // namespace orbexa::houses

#endif
