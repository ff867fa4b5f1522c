// SPDX-License-Identifier: MIT
// The ayanamsas of a sidereal chart: the distance of the sidereal zodiac's origin from the
// vernal point, by the definitions astrologers use. The calculation library's own sidereal
// offset is Fagan-Bradley's; the others are given to both sky sources where their definition is
// a value at an epoch moved by the precession (for the theory) and to Swiss Ephemeris by its
// own definition.
#ifndef HOST_SKY_AYANAMSA_H
#define HOST_SKY_AYANAMSA_H

#include <string>

namespace host {

enum class AyanamsaKind {
  kFaganBradley,  // the library's own
  kLahiri,
  kRaman,
  kKrishnamurti,
  kYukteshwar,
  kTrueChitra,      // Spica at 0 Libra: the star's own place, Swiss Ephemeris only
  kGalacticCenter,  // the galactic centre at 0 Sagittarius: its apparent place, Swiss only
  kUser,            // `degrees` at the Julian day `epoch`
};

struct Ayanamsa {
  AyanamsaKind kind = AyanamsaKind::kFaganBradley;
  double degrees = 0;  // kUser: the ayanamsa at `epoch`, degrees
  double epoch = 0;    // kUser: Julian day (universal time)
};

// "fagan-bradley", "lahiri", "raman", "krishnamurti", "yukteshwar", "true-chitra",
// "galactic-center" (case ignored), or "user:DEG@JD" (DEG in [-180, 180], JD a Julian day in
// [0, 5000000]). InputError naming `field` and the value otherwise.
Ayanamsa ParseAyanamsa(const std::string& field, const std::string& text);
// The name as ParseAyanamsa reads it ("lahiri", "user:24.000000@2451545.000000").
std::string AyanamsaKey(const Ayanamsa& a);
// As the text output names it ("Lahiri", "user-defined, 24.0000 degrees at JD 2451545.0").
std::string AyanamsaTitle(const Ayanamsa& a);
// "fagan-bradley, lahiri, ..., user:DEG@JD" for help texts and messages.
std::string AyanamsaNames();

// libswe's sidereal mode of `a` (255, its user mode, for kUser).
int SwissSiderealMode(const Ayanamsa& a);
// Whether the theory has `a` (a value at an epoch, moved by the precession): all but
// true-chitra and galactic-center, which follow the apparent place of a point of the sky (with
// its aberration and nutation, up to 40" a year apart from any precessed value).
bool TheoryHasAyanamsa(const Ayanamsa& a);

// Given:    `a` with TheoryHasAyanamsa(a); `jd` a Julian day of universal time.
// Returned: the mean ayanamsa of `a` at `jd` (without nutation), degrees: its value at J2000 as
//           Swiss Ephemeris defines it (or the user's value at the user's epoch) moved by the
//           IAU 2006 general precession in longitude.
double MeanAyanamsa(const Ayanamsa& a, double jd);
// Given:    as MeanAyanamsa.
// Returned: degrees to add to every sidereal longitude, angle and cusp the library computed
//           (its sidereal offset is Fagan-Bradley's) to have them in `a`; 0 for Fagan-Bradley
//           itself, which stays the library's own offset.
double TheoryAyanamsaShift(const Ayanamsa& a, double jd);

}  // namespace host

#endif
