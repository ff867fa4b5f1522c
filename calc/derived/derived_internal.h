// SPDX-License-Identifier: MIT
// Internal parts of the derived charts shared by their files and reached by the tests. Not
// exported.
#ifndef ORBEXA_DERIVED_DERIVED_INTERNAL_H
#define ORBEXA_DERIVED_DERIVED_INTERNAL_H

#include <cstdint>

#include "birth_texts.h"
#include "crossing_search.h"
#include "orbexa.h"

namespace orbexa::derived {

// The vernal-point and precession correction of both returns, for the record's tcent: writes
// the sidereal offset (0 unless `sidereal`), stores the vernal-point value (the offset + 30,
// taken before the tropical case clears it) in *q, and when `precess` is 1 and p is not null
// adds x - *q to *p.
void vernal_point(RADIX* r, bool sidereal, int16_t precess, double x, double* p, double* q);

// The end of both returns: the instant of the crossing on the local clock of `zone` (hours,
// west positive), interpolated to `target`, into the record's jd, and its local date and
// clock time into ret_date (9 bytes) and ret_time (7 bytes). A search that found no crossing
// writes two empty texts and leaves jd at the last point evaluated.
void write_return(RADIX* r, const Crossing& c, double target, double zone, char* ret_date,
                  char* ret_time);

// The first 18 characters of one name, " & ", at most 18 of the other (39 at most) into `out`.
void join_chart_names(char* out, const char* first, const char* second);

// Mean longitude of n places (degrees, west positive, each in [-180, 180]), taken on the circle:
// the plain mean where the places lie within 180 degrees of each other, else the midpoint of
// the shorter arc for two and the circular mean (the direction of the sum of unit vectors)
// for more, in (-180, 180]. Places spread evenly round the circle, whose vectors cancel, keep
// the plain mean.
double mean_place_longitude(const double* longitudes, int n);

// Circular midpoint of two angles in 0..360: the mean, turned by 180 when they lie more than
// 180 apart.
double circular_midpoint(double a, double b);

// Zone, longitude and latitude (radians) of the meld place from the record's own texts.
void read_meld_place(RADIX* r);

// The meld's angles and houses: the time of day at the record's place, on its whole day number,
// at which the midheaven reaches `target` (0 replaced by 1/300 of a degree), found by two
// passes of the crossing search on ut; then jd moved by ut / 24, ut reduced to one day, the
// angles and cusps computed, and the ascendant and midheaven copied into the body table.
void meld_angles(Angles& angles, RADIX* r, double target);

// Steps shared by the relationship charts of two and of several: the local date and clock time
// of the record's jd, the zone, latitude (`latitude` degrees) and longitude texts cut to whole
// minutes, the whole chart computed from them, and the state of a combined chart.
void cast_mean_chart(RADIX* r, DEFAULTS* d, double latitude);

// Mean of many angles (or latitudes) in single precision, as the meld of several keeps them:
// the plain mean, turned by 180 when the values spread over more than 180 degrees.
struct SpreadMean {
  float sum = 0;
  float lowest = 360;
  float highest = 0;
  void add(double x) {
    sum = static_cast<float>(sum + x);
    if (x < lowest) lowest = static_cast<float>(x);
    if (x > highest) highest = static_cast<float>(x);
  }
  double mean(double n) const;
};

// Copies the meld place texts of a host object into the record, each cut to its width and
// padded with zeros (a place name of the last chart read is replaced entirely).
template <class Object>
void copy_meld_place(RADIX* r, const Object& o) {
  orbexa::texts::copy_text(r->place_txt, o.place_txt, 40);
  orbexa::texts::copy_text(r->placecode_txt, o.placecode_txt, 2);
  orbexa::texts::copy_text(r->zone_txt, o.zone_txt, 5);
  orbexa::texts::copy_text(r->lon_txt, o.lon_txt, 6);
  orbexa::texts::copy_text(r->lat_txt, o.lat_txt, 5);
}

}  // namespace orbexa::derived

#endif
