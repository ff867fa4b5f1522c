// Right ascension and declination of a chart's points, and which stand out of bounds: through
// the library's transform from the ecliptic to the equator, with the obliquity of the chart.
#ifndef HOST_ENGINE_CHART_DECLINATIONS_H
#define HOST_ENGINE_CHART_DECLINATIONS_H

#include "orbexa.h"

namespace host {

struct Equatorial {
  double ra = 0;    // right ascension, degrees in [0, 360)
  double decl = 0;  // declination, degrees in [-90, 90], north positive
};

// Given: a computed chart record (its obliq, radians, and sid_offset, degrees); an ecliptic
// longitude as the record holds it (with the sidereal offset in a sidereal chart), degrees;
// an ecliptic latitude, degrees. Returned: the point's equatorial coordinates of date.
Equatorial EquatorialOf(const RADIX& r, double lon, double lat);

// Given: as EquatorialOf, and the point's daily motion in longitude, degrees per day.
// Returned: its daily motion in declination, degrees per day (its latitude taken as fixed over
// the day: the Moon's latitude changes by at most 0.3 degrees a day, the planets' far less).
double DeclinationSpeed(const RADIX& r, double lon, double lat, double speed);

// Given: a computed chart record. Returned: its obliquity, degrees.
double ObliquityDegrees(const RADIX& r);

// A point stands out of bounds when its declination lies farther from the equator than the
// Sun ever goes: beyond the obliquity of the date, north or south. Given: the record and a
// declination, degrees.
bool OutOfBounds(const RADIX& r, double decl);

}  // namespace host

#endif
