// SPDX-License-Identifier: MIT
// Public interface of the chart-calculation library ORBEXA (editions 03 and 01).
//
// A host selects the edition with ORBEXA_EDITION (3 or 1, default 3) and links against
// libORBEXA03.so or libORBEXA01.so; the table library's edition follows it. The host owns every
// record and object below: the library keeps pointers to them and never frees them.
//
// Integers of the interface are 16-bit (int16_t / uint16_t). The records and the host-laid
// objects are byte-packed: a double inside them may sit at any address, so copy it through a
// local instead of handing out a pointer to it.
//
// How to read the contracts below. Each declaration says what it reads ("Given") and what it
// writes ("Returned"), naming the record fields (r: the chart record, the object's `radix` or
// the argument; d: the settings record), with units and ranges, and how often it yields.
// Common to all of them:
//  - Units. Every geocentric longitude, angle and cusp written into RADIX is in degrees in
//    [0, 360) and includes r->sid_offset, unless the contract says otherwise; geolat, obliq
//    and ramc are radians; geolon is degrees, west positive; zone is hours, west positive
//    (universal time = local clock + zone); jd is the day number, the Julian day - 2415020.0
//    (0.0 = 1899 December 31, 12h UT), with the fraction of the day in universal time.
//  - Status. No function reports anything and none returns a status code: calculations write
//    their results into the records they were given, and inputs are not checked. Where a result
//    is undefined (a house system beyond the polar circles, a search that cannot end) the
//    contract says what is written instead.
//  - Yields. "Yields n" means the call goes n times through the table library's MsgLoop, which
//    runs the calling program's message pump (registered with owlhost::SetMessagePump,
//    host_hooks.h) and returns at once; without a pump a yield does nothing. The pump runs in
//    the middle of the calculation, on the calculating thread: it must not change or free the
//    records and objects of that calculation.
//  - Threads. The library keeps no static state: its only global is the module object made at
//    load, which no calculation reads. Calculations on different records and objects may run on
//    many threads at once; one record or object belongs to one calculation at a time. They
//    share the table library's date order (stod and dtos read it: set it with setdf before the
//    threads start) and the program's pump, which every calculating thread calls (register it
//    before they start, and make it safe to call from them).
#ifndef ORBEXA_H
#define ORBEXA_H

#include <cstddef>
#include <cstdint>

#ifndef ORBEXA_EDITION
#define ORBEXA_EDITION 3
#endif
#if ORBEXA_EDITION != 3 && ORBEXA_EDITION != 1
#error "ORBEXA_EDITION must be 3 or 1"
#endif
#if defined(LEDRIX_EDITION) && LEDRIX_EDITION != ORBEXA_EDITION
#error "LEDRIX_EDITION must equal ORBEXA_EDITION"
#endif
#ifndef LEDRIX_EDITION
#define LEDRIX_EDITION ORBEXA_EDITION
#endif
#include "ledrix.h"

#if defined(_WIN32)
#if defined(ORBEXA_BUILD)
// The module-definition file exports exactly the table's entries, with their ordinals.
#define ORBEXA_API
#else
#define ORBEXA_API __declspec(dllimport)
#endif
#else
#define ORBEXA_API __attribute__((visibility("default")))
#endif

#pragma pack(push, 1)

// ---------------------------------------------------------------------------------------------
// Chart record: the birth data as text (the image of one record of the host's chart table),
// then every computed value. 1315 bytes.
// ---------------------------------------------------------------------------------------------
struct RADIX {
  int16_t chart_state;      // 0 not calculated, 1 by calcmap, 2 a combined chart
  char block_front[38];     // chart-table fields the library does not use
  char name_txt[41];        // the person's name
  char block_middle[106];   // chart-table fields the library does not use
  char place_txt[41];       // birth place
  char placecode_txt[3];    // two-character code kept with the place
  char date_txt[9];         // 8 digits in the table library's date order; empty: no birth data
  char time_txt[7];         // HHMMSS, local clock
  char zone_txt[6];         // HHxMM, 'e' east, any other letter west
  char lon_txt[7];          // DDDxMM, 'e' east, any other letter west
  char lat_txt[6];          // DDxMM, 's' south, any other letter north
  double jd;                // Julian day - 2415020.0, with the UT fraction
  double zone;              // hours, west positive (UT = local + zone)
  double ut;                // universal time of day, hours
  double geolat;            // radians, north positive
  double geolon;            // degrees, west positive
  double tcent;             // jd / 36525, Julian centuries from 1900.0
  double sid_offset;        // degrees added to every geocentric longitude, angle and cusp
                            // written (0 tropical, minus the ayanamsa sidereal)
  double obliq;             // radians
  double ramc;              // radians, [0, 2 pi)
  double mc;                // degrees, [0, 360), as asc, vertex, eastpoint and cusp
  double asc;               // degrees
  double vertex;            // degrees
  double eastpoint;         // degrees
  double cusp[14];          // 1..12 cusps, 13 repeats 1, 0 never written
  double hlon[17];          // heliocentric, by heliocentric index: degrees, no sid_offset
  double hlat[17];          // degrees
  double hspeed[17];        // degrees per day
  double lon[17];           // geocentric, by body index: degrees, [0, 360)
  double lat[17];           // degrees
  double speed[17];         // degrees per day
  unsigned char retro[17];  // 1 when retrograde (speed < 0)
};

// Settings record: 5 bytes. Read by the calculations named at each byte; only `combined` is ever
// written by the library.
struct DEFAULTS {
  unsigned char combined;     // set to 1 by the combined charts
  unsigned char sidereal;     // nonzero: sidereal zodiac (Angles::ramc sets sid_offset)
  unsigned char host_option;  // the host's, never touched
  unsigned char mean_node;    // nonzero: mean node, 0: true node (MoonPos::calc_moon)
  signed char house_system;   // 0 Meridian, 1 Regiomontanus, 2 Porphyry, 3 Equal, 4 Morinus,
                              // 5 Koch, 6 Topocentric, 7 Campanus, any other Placidus
                              // (Angles::houses)
};

#pragma pack(pop)

static_assert(sizeof(RADIX) == 1315, "RADIX is 1315 bytes");
static_assert(sizeof(DEFAULTS) == 5, "DEFAULTS is 5 bytes");
static_assert(offsetof(RADIX, block_front) == 2, "RADIX layout");
static_assert(offsetof(RADIX, name_txt) == 40, "RADIX layout");
static_assert(offsetof(RADIX, block_middle) == 81, "RADIX layout");
static_assert(offsetof(RADIX, place_txt) == 187, "RADIX layout");
static_assert(offsetof(RADIX, placecode_txt) == 228, "RADIX layout");
static_assert(offsetof(RADIX, date_txt) == 231, "RADIX layout");
static_assert(offsetof(RADIX, time_txt) == 240, "RADIX layout");
static_assert(offsetof(RADIX, zone_txt) == 247, "RADIX layout");
static_assert(offsetof(RADIX, lon_txt) == 253, "RADIX layout");
static_assert(offsetof(RADIX, lat_txt) == 260, "RADIX layout");
static_assert(offsetof(RADIX, jd) == 266, "RADIX layout");
static_assert(offsetof(RADIX, zone) == 274, "RADIX layout");
static_assert(offsetof(RADIX, ut) == 282, "RADIX layout");
static_assert(offsetof(RADIX, geolat) == 290, "RADIX layout");
static_assert(offsetof(RADIX, geolon) == 298, "RADIX layout");
static_assert(offsetof(RADIX, tcent) == 306, "RADIX layout");
static_assert(offsetof(RADIX, sid_offset) == 314, "RADIX layout");
static_assert(offsetof(RADIX, obliq) == 322, "RADIX layout");
static_assert(offsetof(RADIX, ramc) == 330, "RADIX layout");
static_assert(offsetof(RADIX, mc) == 338, "RADIX layout");
static_assert(offsetof(RADIX, asc) == 346, "RADIX layout");
static_assert(offsetof(RADIX, vertex) == 354, "RADIX layout");
static_assert(offsetof(RADIX, eastpoint) == 362, "RADIX layout");
static_assert(offsetof(RADIX, cusp) == 370, "RADIX layout");
static_assert(offsetof(RADIX, hlon) == 482, "RADIX layout");
static_assert(offsetof(RADIX, hlat) == 618, "RADIX layout");
static_assert(offsetof(RADIX, hspeed) == 754, "RADIX layout");
static_assert(offsetof(RADIX, lon) == 890, "RADIX layout");
static_assert(offsetof(RADIX, lat) == 1026, "RADIX layout");
static_assert(offsetof(RADIX, speed) == 1162, "RADIX layout");
static_assert(offsetof(RADIX, retro) == 1298, "RADIX layout");
static_assert(offsetof(DEFAULTS, sidereal) == 1 && offsetof(DEFAULTS, host_option) == 2 &&
                  offsetof(DEFAULTS, mean_node) == 3 && offsetof(DEFAULTS, house_system) == 4,
              "DEFAULTS layout");

// Body index of lon, lat, speed and retro.
enum : int16_t {
  BODY_SUN = 1, BODY_MOON, BODY_MERCURY, BODY_VENUS, BODY_MARS, BODY_JUPITER, BODY_SATURN,
  BODY_URANUS, BODY_NEPTUNE, BODY_PLUTO, BODY_NORTH_NODE, BODY_FORTUNE, BODY_ASC, BODY_MC,
  BODY_SOUTH_NODE
};
// Heliocentric index of hlon, hlat and hspeed (the body index without the Moon).
enum : int16_t {
  HELIO_EARTH = 1, HELIO_MERCURY, HELIO_VENUS, HELIO_MARS, HELIO_JUPITER, HELIO_SATURN,
  HELIO_URANUS, HELIO_NEPTUNE, HELIO_PLUTO
};

#pragma pack(push, 1)

// ---------------------------------------------------------------------------------------------
// Sun and planets: Keplerian elements with tabulated perturbations.
//
// Inside the class angles are radians and the theory's own pi is the twelve-digit 3.14159265359;
// what it writes into RADIX is degrees. Body index k: 1 the Earth (from which the Sun), 3 to 10
// Mercury to Pluto; heliocentric slot h = 1 for the Earth, k - 1 for a planet. None of the
// members but planets_position yields.
// ---------------------------------------------------------------------------------------------
class ORBEXA_API PlanPos {
public:
  // Returned: sunpert = 0, t, flag and radix as given (the record is not owned); ex .. evy are
  // not set until planpos(1) runs.
  PlanPos(RADIX* radix, double t, uint16_t flag);
  // Releases nothing but the object.
  ~PlanPos();

  // The selection word `flag`: bit k (k = 0..7) selects body k + 3, Mercury .. Pluto; higher
  // bits are ignored.
  uint16_t getflag();
  void setflag(uint16_t flag);
  // Reads / replaces r->jd (day number).
  double getjd();
  void setjd(double jd);
  // Given r->jd. Returned: t, Julian centuries of 36525 days from 1900 January 1, 0h UT (the
  // date and hours of from_julian, counted by dsew).
  void jdEE_t();
  // The Sun and every planet `flag` selects, at t, as planpos does, in body order.
  // Given t, flag, sunpert, r->sid_offset. Returned: the entries planpos writes, for the Earth /
  // Sun always and for each selected planet; the other planets' entries keep their values.
  // Yields 10: once before each body index 1 .. 10 (the Moon's slot 2 included, which is
  // skipped).
  void planets_position();
  // One body at t: body 1 (the Earth, and from it the Sun) or 3 .. 10; other values are not
  // allowed. Planets need planpos(1) to have run at the same t (they use the Earth's ex, ey,
  // evx, evy). Given t, sunpert, r->sid_offset (and ex .. evy for a planet).
  // Returned: r->hlon[h], hlat[h] (degrees), hspeed[h] (degrees per day); for body 1 also ex,
  // ey, ez (AU), evx, evy (AU per day), r->lon[1] (the Sun, [0, 360) with sid_offset),
  // r->lat[1] = 0, r->speed[1] = hspeed[1] (r->retro[1] is not written); for a planet
  // r->lon[k] ([0, 360) with sid_offset), r->lat[k] (degrees), r->speed[k] (degrees per day)
  // and r->retro[k] (1 when speed[k] < 0, else 0).
  void planpos(int16_t body);
  // Days from 1900 January 1 (0 for that day, -1 for 1899 December 31) of a date of the Julian
  // calendar before 1582 October 15 and of the Gregorian from that day; historical years (-1 is
  // 1 BC).
  double dsew(int16_t day, int16_t month, int16_t year);
  // Element `element` (0 mean anomaly, 1 eccentricity, 2 argument of perihelion, 3 inclination,
  // 4 node) of body 0 .. 10 at time t (centuries from 1900.0), reduced to [0, 2pi) radians.
  double mtt(int16_t body, int16_t element, double t);
  // Replaces *x by the direction of (x, y) in [0, 2pi) radians (pi for y = 0 and x < 0, 0 for
  // y = 0 and x >= 0); *y is left as it is.
  void rtp(double* x, double* y);
  // floor(x).
  double intg(double x);
  // x reduced into [0, m) for m > 0.
  double modulus(double x, double m);
  // Radians reduced into [0, 2pi) / [-pi, pi), with the theory's pi.
  double moc(double x);
  double mic(double x);
  // Nearest integer, halves away from zero; for |x| < 32767.5.
  int16_t round(double x);
  // Binary angle of x radians, 65536 units to the circle (0 .. 65535 in the 16 bits: values
  // from 32768 on read back as negative numbers); an angle within half a unit below a full
  // circle gives 0.
  int16_t intang(double x);
  // Minutes of arc 0 .. 21599 of a binary angle (its 16 bits taken unsigned); a value that
  // rounds to 21600 gives 0.
  int16_t itom(int16_t angle);
  // Correction of body 6 .. 10 (Jupiter .. Pluto), component 0 longitude or 1 latitude
  // (radians) or 2 radius (AU), at t centuries from 1900.0; planpos subtracts it. Full from 1780
  // to 2040, faded out along a half cosine to 0 at 1710 and 2110 and beyond. 0 for any other
  // body or component. Reads no member.
  double pert(int16_t body, int16_t component, double t);
  // Correction in radians of the Sun's longitude at the object's t (principal nutation,
  // long-period terms, perturbations by Venus, Mars, Jupiter, Saturn and the Moon); planpos
  // adds it to every heliocentric longitude while sunpert is exactly 1.
  double pertsun();

  int16_t sunpert;  // exactly 1: planpos adds pertsun to every heliocentric longitude
                    // (0 after construction; the library never sets it)
  uint16_t flag;    // bit k selects body k + 3 (Mercury .. Pluto)
  double t;         // Julian centuries from 1900 January 1, 0h UT
  double ex, ey, ez;  // the Earth, heliocentric ecliptic, AU (from planpos(1))
  double evx, evy;    // the Earth's velocity in the ecliptic plane, AU per day
  RADIX* radix;       // the chart record read and filled; not owned
};

// ---------------------------------------------------------------------------------------------
// Moon, lunar node and part of fortune.
// ---------------------------------------------------------------------------------------------
class ORBEXA_API MoonPos {
public:
  // Stores the two pointers (neither record is owned).
  MoonPos(RADIX* radix, DEFAULTS* defaults);

  // The Moon, its node and the derived points at the record's instant.
  // Given r->jd, r->sid_offset, r->asc, r->mc, r->lon[1] (the Sun: the angles and the planets
  // must have run for the same chart), d->mean_node.
  // Returned: r->lon[2] ([0, 360) with sid_offset) and r->lat[2] (degrees), the Moon;
  // r->lon[11] the node (mean when d->mean_node is nonzero, else true; with sid_offset);
  // r->lon[12] the part of fortune (asc + Moon - Sun); r->lon[13] = asc, r->lon[14] = mc;
  // r->lon[15] the south node (node + 180); lat, speed and retro of entries 11 .. 15 = 0.
  // The Moon's daily motion is not formed here (calcmap does it). Yields none.
  void calc_moon();
  // x reduced into [0, m) for m > 0; moc(x) = modulus(x, 2pi) with the full-precision 2pi.
  double modulus(double x, double m);
  double moc(double x);

  RADIX* radix;
  DEFAULTS* defaults;
};

// ---------------------------------------------------------------------------------------------
// Sidereal time, obliquity, sidereal offset, the four angles and the house cusps.
//
// The four angles need r->ramc, obliq and sid_offset from ramc() first (each uses whatever the
// record holds); the houses need the angles.
// ---------------------------------------------------------------------------------------------
class ORBEXA_API Angles {
public:
  // Stores the two pointers (neither record is owned); `node` is not set.
  Angles(RADIX* radix, DEFAULTS* defaults);
  // Nothing to release.
  ~Angles();

  // The frame of the chart's instant.
  // Given r->jd, r->ut (hours), r->geolon (degrees, west positive), d->sidereal.
  // Returned: r->tcent = jd / 36525; r->obliq, the mean obliquity (radians); node (this
  // object's member), the mean lunar node (degrees, [0, 360)); r->sid_offset, 0 when d->sidereal
  // is 0, else minus the Fagan-Bradley ayanamsa referred to the true equinox of date (degrees,
  // about -24.74 in 2000); r->ramc, the local sidereal time as an angle (radians, [0, 2pi)).
  // Yields 1, after storing.
  void ramc();
  // Given r->ramc, r->obliq, r->geolat, r->sid_offset. Returned: r->asc, the point of the
  // ecliptic rising in the east, at every latitude short of the poles (inside the polar circles
  // too, where the plain formula gives the setting point and its opposite is taken). Yields 1.
  void ascendant();
  // Given r->ramc, r->obliq, r->sid_offset. Returned: r->mc, the ecliptic longitude of the upper
  // meridian. Yields 1.
  void midheaven();
  // Given r->ramc, r->obliq, r->geolat, r->sid_offset. Returned: r->vertex, the western
  // intersection of the prime vertical with the ecliptic, at every latitude (at a latitude of
  // exactly 0 a latitude of 1.7453e-09 radians stands in). Yields 1.
  void vertex();
  // Given r->ramc, r->obliq, r->sid_offset. Returned: r->eastpoint, the equatorial ascendant
  // (the ascendant for latitude 0). Yields 1.
  void eastpoint();
  // ramc, ascendant, midheaven, vertex and eastpoint, in this order. Yields 5.
  void angles();
  // The house cusps in the system of d->house_system (0 Meridian, 1 Regiomontanus, 2 Porphyry,
  // 3 Equal, 4 Morinus, 5 Koch, 6 Topocentric, 7 Campanus, any other value Placidus).
  // Given r->ramc, r->obliq, r->geolat, r->sid_offset, r->asc, r->mc, d->house_system.
  // Returned: r->cusp[1 .. 12], the cusp of each house ([0, 360) with sid_offset), and
  // r->cusp[13] = r->cusp[1]; r->cusp[0] is not touched. Cusp 1 is asc and cusp 10 is mc in
  // Regiomontanus, Porphyry, Koch, Topocentric, Campanus and Placidus; Equal starts at asc;
  // Meridian's cusp 1 is the east point; Morinus's cusps 1 and 10 coincide with no angle.
  // Placidus iterates each intermediate cusp until it has converged. Beyond the polar circles
  // Koch's cusps are always Porphyry's (each Koch cusp is an ascendant formula that may give the
  // setting point there), and Placidus's are Porphyry's where it is undefined or where the
  // ascendant had to be turned to the rising point; so no cusp is ever NaN.
  // Yields 1, after the table is complete.
  void houses();
  // The ecliptic longitude (radians, [0, 2pi)) of the point whose oblique ascension under the
  // pole `pole` is theta (both radians): the Topocentric cusp. Given r->obliq only (not this
  // object's record). Writes nothing. Yields none.
  double func_1670(RADIX* r, double theta, double pole);
  // One Placidus intermediate cusp by the semi-arc iteration, on the record r (not this
  // object's). f is -1 for a cusp above the horizon (diurnal semi-arc), +1 below (nocturnal);
  // *rho holds the starting right ascension (radians) on entry and the last iterate on return;
  // divisor is 3 or 1.5. Given r->ramc, r->obliq, r->geolat. Returns the cusp's longitude in
  // degrees, [0, 360), without sid_offset (and before the half turn of a cusp below the
  // horizon); NaN where the semi-arc is undefined (beyond the polar circles). Yields none.
  double func_1770(RADIX* r, char f, double* rho, double divisor);

  double node;  // mean longitude of the lunar node, degrees
  RADIX* radix;
  DEFAULTS* defaults;
};

// ---------------------------------------------------------------------------------------------
// Whole chart: parses the birth texts; calcmap computes everything.
// ---------------------------------------------------------------------------------------------
class ORBEXA_API AngPlanMoon : public PlanPos, public MoonPos, public Angles {
public:
  // Constructs the three parts on the two records (the planet part with t = 0 and the
  // selection word `flag`), then reads the birth texts, unless r->date_txt or r->time_txt is
  // empty (then nothing is read or written and t stays 0).
  // Given r->date_txt (8 digits in the table library's date order, read with stod), time_txt
  // (HHMMSS, local clock), zone_txt (HHxMM), lon_txt (DDDxMM), lat_txt (DDxMM); only the
  // lower-case letters 'e' (east) and 's' (south) make a value negative. A text that gives
  // fewer numbers than its form gives 0 for the missing ones.
  // Returned: r->zone (hours, west positive), r->ut (hours, local clock + zone, not reduced to
  // one day), r->geolon (degrees, west positive), r->geolat (radians), r->jd (the local date
  // with ut as its hours); t (the planet part's centuries). Yields none.
  AngPlanMoon(RADIX* radix, DEFAULTS* defaults, uint16_t flag);
};

// ---------------------------------------------------------------------------------------------
// Derived charts. The library exports no constructor for these objects: the host lays them out
// and constructs their calculation parts on the embedded records. The inline constructors below
// do exactly that; they are compiled into the host.
//
// The returns find the instant at which the Sun or the Moon comes back to its natal longitude
// by a bracket search with step halving and linear interpolation, and write it as a local date
// (dtos, the table library's date order) and clock time "HHMMSS" (to the nearest second; a
// time from 23:59:59.5 on is carried into the next day) in the zone of radix.zone_txt. An
// instant whose date does not fit the 8 characters of its text (a year beyond 9999), or a
// search that could not bracket its target, is written as two empty texts. A natal longitude
// of exactly 0 is bracketed just past 0 and interpolated back. The return chart itself is cast
// by the host from the texts.
// ---------------------------------------------------------------------------------------------
class ORBEXA_API SolRet {
public:
  SolRet() : planet_part(&radix, 0.0, 0), angles_part(&radix, &defaults) {}

  // The solar return near *start_date.
  // Given radix: the natal chart, computed (at least jd and tcent of the birth instant), with
  // zone_txt set to the zone wanted for the return's clock time; defaults.sidereal; start_date
  // (8-digit date text); precess; ret_date and ret_time (buffers of at least 9 and 7 bytes).
  // Which return: the search starts at 0h UT of the start date. When the Sun there stands
  // behind its natal longitude it walks forward to the next crossing, when it stands ahead it
  // walks back to the previous one (within 300 degrees either way): for a start date within a
  // few days of a birthday this is the crossing nearest the start, before or after it. This is
  // intended, and unlike the lunar return: a host that wants the return of a given birthday
  // starts the search a few days before it.
  // With precess 1 the target moves by the precession between birth and return (about 0.7
  // degrees in 50 years); a sidereal chart's target carries the sidereal offset of birth.
  // Returned: *ret_date, *ret_time: the return on the local clock of zone_txt; radix.jd = that
  // instant on the local clock (not UT); radix.zone = the zone read from zone_txt;
  // radix.sid_offset = the offset of the last instant evaluated (0 when tropical); radix.tcent,
  // obliq, ramc and the Sun's entries (lon, lat, speed, hlon, hlat, hspeed [1]) = those of the
  // last instant evaluated, not of the return. Every other field keeps its natal value.
  // Yields 2 per evaluation of the Sun (new_sun): a few dozen near the birthday, more than a
  // thousand from half a year away.
  void solar_ret();
  // Given radix.jd, defaults.sidereal. Returns radix.lon[1], the Sun at jd (degrees, [0, 360),
  // with sid_offset). Returned: tcent, obliq, sid_offset, ramc (as Angles::ramc) and the Sun's
  // entries (as PlanPos::planpos(1)); the planet part's t. Yields 2 (once first, once in ramc).
  double new_sun();
  // The vernal-point and precession correction at radix.tcent.
  // Given radix.tcent, defaults.sidereal, precess; x, a vernal-point value of another instant
  // (degrees); *p, a longitude (degrees).
  // Returned: *q = the vernal-point value at tcent, sid_offset + 30 (the degree of the vernal
  // point within its sidereal sign, formed before the next step); radix.sid_offset = the
  // sidereal offset at tcent as Angles::ramc forms it, or 0 when defaults.sidereal is 0; when
  // precess is 1 and p is not null, *p += x - *q (the precession between the two instants).
  // Yields none.
  void sid_prec(double x, double* p, double* q);

  PlanPos planet_part;   // only the Sun is computed through it
  Angles angles_part;    // on radix and defaults
  char* start_date;      // 8-digit date text; the search starts at its 0h UT
  char* ret_date;        // receives the return's local date (>= 9 bytes)
  char* ret_time;        // receives the return's local time HHMMSS (>= 7 bytes)
  int16_t precess;       // 1: move the target by the precession since birth
  RADIX radix;           // natal chart on entry (computed); the return chart on exit
  DEFAULTS defaults;
};

class ORBEXA_API LunRet {
public:
  explicit LunRet(DEFAULTS* settings) : moon_part(&radix, settings), angles_part(&radix, settings) {}

  // The first lunar return at or after 0h UT of *start_date: the first instant from then on at
  // which the Moon comes back to its natal longitude (with precess 1, to the natal longitude
  // moved by the precession between birth and that instant), tropical or sidereal alike; never
  // one before the start, never a month late.
  // Given radix: the natal chart, computed (at least jd and tcent of the birth instant), with
  // zone_txt set to the zone wanted for the return's clock time; the settings record the parts
  // were constructed on (its sidereal byte sets the offset during the search, mean_node the
  // node); sidereal_flag (keep it equal to that sidereal byte); start_date; precess; ret_date,
  // ret_time (at least 9 and 7 bytes). With precess 1 the target moves by the precession since
  // birth (about 0.7 degrees in 50 years).
  // Returned: *ret_date, *ret_time: the return on the local clock of zone_txt; radix.jd = that
  // instant on the local clock (not UT); radix.zone from zone_txt; radix.sid_offset = the
  // offset of the last instant evaluated, or 0 when sidereal_flag is 0; radix.tcent, obliq,
  // ramc and the entries MoonPos::calc_moon writes = those of the last instant evaluated.
  // Every other field keeps its natal value.
  // Yields 2 per evaluation of the Moon (new_moon), a few dozen in all.
  void lunar_ret();
  // Given radix.jd and the settings. Returns radix.lon[2], the Moon at jd (degrees, [0, 360),
  // with sid_offset). Returned: what Angles::ramc and MoonPos::calc_moon write. Yields 2 (once
  // first, once in ramc).
  double new_moon();
  // As SolRet::sid_prec, with sidereal_flag in place of defaults.sidereal.
  void sid_prec(double x, double* p, double* q);

  MoonPos moon_part;      // on radix and the host's settings
  Angles angles_part;     // on radix and the same settings
  char* start_date;       // 8-digit date text; the return is sought from its 0h UT on
  char* ret_date;         // receives the return's local date (>= 9 bytes)
  char* ret_time;         // receives the return's local time HHMMSS (>= 7 bytes)
  int16_t sidereal_flag;  // nonzero: sid_prec leaves the sidereal offset in the record
  int16_t precess;        // 1: move the target by the precession since birth
  RADIX radix;            // natal chart on entry (computed); the return chart on exit
};

class ORBEXA_API RltMeld {
public:
  RltMeld()
      : planet_part(&result, 0.0, 0), moon_part(&result, &defaults),
        angles_part(&result, &defaults) {}

  // The relationship chart: a real chart for the moment midway between the two births, at the
  // place midway between the two birth places.
  // Given chart1, chart2 (computed: jd, zone, geolat, geolon, name_txt); defaults.
  // Returned: defaults.combined = 1; result cleared, then: name_txt = the first 18 characters
  // of each name joined by " & "; zone = the mean zone; the mean latitude; the mean longitude
  // taken on the circle (the midpoint of the shorter arc: places either side of the 180-degree
  // meridian meet near it, elsewhere it is the plain mean); jd = the mean instant, on the local
  // clock of the mean zone; date_txt, time_txt, zone_txt, lat_txt, lon_txt written from those
  // (zone and place cut to whole minutes); then everything calcmap computes from these texts;
  // chart_state = 2. Yields 16 (calcmap).
  void calc_rltship();
  // The meld chart: every body at the midpoint of its two natal positions; the angles and
  // houses of the meld place at the time of day when the midheaven stands at the midpoint of
  // the two natal midheavens, on the middle day of the two births.
  // Given chart1, chart2 (computed: jd, mc, name_txt, lon, lat, speed [1 .. 15]); this object's
  // place_txt, placecode_txt, zone_txt, lon_txt, lat_txt; defaults (sidereal, house_system);
  // angles_part constructed on result and defaults.
  // Returned: defaults.combined = 1; result cleared, then: the place texts (each cut to its
  // width) and zone, geolon, geolat (radians) read from them; name_txt as calc_rltship; ut =
  // the time of day found (hours, |ut| < 24; it may be negative for a zone east of
  // Greenwich); jd = INT of the mean day number + ut / 24; everything Angles::angles and
  // Angles::houses write, with mc at the target (a target of exactly 0 taken as 1/300 degree);
  // lon[13] = asc, lon[14] = mc; for the other bodies 1 .. 15: lon and lat the circular
  // midpoints (the plain mean, turned half a circle when the two are more than 180 degrees
  // apart), speed the mean, retro = 1 when that speed is negative; lat, speed and retro of 13
  // and 14 stay 0; date_txt and time_txt empty; chart_state = 2.
  // Yields 2 per evaluation of the midheaven in the search (a few dozen), 6 for the angles and
  // houses, 15 for the bodies.
  void calc_meld();

  // Calculation head, laid out as an AngPlanMoon; only the angles part is used (calc_meld).
  PlanPos planet_part;
  MoonPos moon_part;
  Angles angles_part;
  RADIX result;
  RADIX chart1;
  RADIX chart2;
  DEFAULTS defaults;
  char place_txt[41];
  char placecode_txt[3];
  char zone_txt[6];
#if ORBEXA_EDITION == 3
  char lon_txt[7];
  char lat_txt[6];
#else
  char lat_txt[6];
  char lon_txt[7];
#endif
};

class ORBEXA_API MRltMeld {
public:
  MRltMeld()
      : planet_part(&radix, 0.0, 0), moon_part(&radix, &defaults), angles_part(&radix, &defaults),
        keys(nullptr), names(nullptr), table(nullptr) {}

  // Both methods read the charts of a group from the host's chart table: for each key of
  // `keys`, up to the first empty one or the 15th, they seek the key in `table` and convert the
  // found record into the record block of `radix` (DB_seek, DB_DBFtoC; the table's current
  // record moves and stays on the last chart read). A key the index does not hold is skipped:
  // it is not counted and its slot of `names` is made empty. Slot k of `names` receives the
  // first 40 characters of chart k's name, zero-filled (its 41st byte is not written). When no
  // chart is read (the first key empty, or no key found) nothing is computed: radix keeps its
  // bytes, except chart_state = 0. The table object belongs to the call meanwhile (no other
  // thread or calculation may use it).

  // The relationship chart of the group: the mean instant at the mean place.
  // Given keys, table, names, defaults. Returned: defaults.combined = 1; names; radix cleared,
  // then: zone = the mean zone, the mean latitude, the mean longitude taken on the circle (the
  // circular mean: places either side of the 180-degree meridian meet near it), jd = the mean
  // instant on the local clock of the mean zone, the birth texts written from those, and
  // everything calcmap computes from them, with an empty name and place; chart_state = 2.
  // Yields once per key slot looked at, and 16 (calcmap).
  void calc_mrltship();
  // The meld chart of the group: every body at the mean of its positions; the angles and
  // houses of the meld place as in RltMeld::calc_meld.
  // Given keys, table, names, defaults, this object's place texts, angles_part constructed on
  // radix and defaults. Every chart read is computed in full (calcmap) before averaging.
  // Returned: defaults.combined = 1; names; radix: jd, ut, the angles and cusps as calc_meld
  // finds them, with the mean of the natal midheavens as the target (turned likewise); for
  // bodies 1 .. 15 but 13 and 14: lon and lat the mean of the positions (single-precision
  // sums), turned half a circle when the positions spread over more than 180 degrees, speed
  // the mean, retro = 1 when it is negative; lon[13] = asc, lon[14] = mc; the place texts (cut
  // to their widths) and zone, geolon, geolat read from them; name_txt, date_txt, time_txt
  // empty; chart_state = 2. radix is not cleared: what the meld does not write keeps the
  // values of the last chart read.
  // Yields once per key slot looked at, 16 per chart read (calcmap), then as calc_meld's search
  // and angles (its 15 yields for the bodies excepted).
  void calc_mmeld();

  // Calculation head, laid out as an AngPlanMoon; only the angles part is used (calc_mmeld).
  PlanPos planet_part;
  MoonPos moon_part;
  Angles angles_part;
  char (*keys)[17];      // 15 slots of 17 bytes; ends at the first empty key
  char (*names)[41];     // 15 slots of 41 bytes, receive the names read
  RADIX radix;           // work record for each chart read, finally the result
  DEFAULTS defaults;
  char place_txt[41];
  char placecode_txt[3];
  char zone_txt[6];
#if ORBEXA_EDITION == 3
  char lon_txt[7];
  char lat_txt[6];
#else
  char lat_txt[6];
  char lon_txt[7];
#endif
  TLedrix* table;        // the host's chart table, open, indexed on the chart key
};

#pragma pack(pop)

static_assert(sizeof(PlanPos) == 60, "PlanPos layout");
static_assert(sizeof(MoonPos) == 16, "MoonPos layout");
static_assert(sizeof(Angles) == 24, "Angles layout");
static_assert(sizeof(AngPlanMoon) == sizeof(PlanPos) + sizeof(MoonPos) + sizeof(Angles),
              "AngPlanMoon is its three parts");
static_assert(offsetof(SolRet, radix) == 84 + 3 * sizeof(char*) + 2, "SolRet layout");
static_assert(offsetof(LunRet, radix) == 40 + 3 * sizeof(char*) + 4, "LunRet layout");
static_assert(offsetof(RltMeld, result) == sizeof(AngPlanMoon), "RltMeld layout");
static_assert(offsetof(MRltMeld, radix) == sizeof(AngPlanMoon) + 2 * sizeof(void*),
              "MRltMeld layout");

// ---------------------------------------------------------------------------------------------
// Plain functions (undecorated names). None of them yields but calcmap; none keeps state.
// ---------------------------------------------------------------------------------------------
extern "C" {
// The library's exit procedure: returns 1; the parameter is not read.
ORBEXA_API int16_t WEP(int16_t parameter);

// Angle and number helpers
// (SGN(whole) * minutes * 60 + whole * 3600 + SGN(whole) * seconds) / 3600: the sign of the
// whole part carries onto minutes and seconds, and a whole part of 0 counts as positive, so
// (-5, 30, 0) = -5.5 and (0, 30, 0) = +0.5.
ORBEXA_API double todecimal(int16_t whole, int16_t minutes, int16_t seconds);
// degrees * pi / 180, and radians * 180 / pi (pi = 3.141592653589793).
ORBEXA_API double torad(double degrees);
ORBEXA_API double todeg(double radians);
// The angle reduced to one turn: [0, 360) degrees, [0, 2pi) radians (a tiny negative value such
// as -1e-20 gives the full turn itself, as adding the turn rounds to it).
ORBEXA_API double modcircle(double degrees);
ORBEXA_API double modcircle2(double radians);
// The distance of the angle from 0 along the circle, degrees in [0, 180].
ORBEXA_API double distcircle(double degrees);
// 1 when a lies behind b (circsmaller) or ahead of b (circgreater) on the circle, else 0; both
// in degrees, meant for values in [0, 360) (not reduced first). Equal values give 0 from both;
// values exactly 180 apart take the reversed comparison (circgreater(0, 180) = 1).
ORBEXA_API int16_t circsmaller(double a, double b);
ORBEXA_API int16_t circgreater(double a, double b);
// x rounded to two decimals, halves away from zero, of x's binary value (2.345, stored just
// below, gives 2.34).
ORBEXA_API double round2(double x);
// Integer part truncated toward zero, the remaining fraction (with the sign of x), and the
// sign: -1.0 when x < 0, else +1.0 (0 and NaN included).
ORBEXA_API double INT(double x);
ORBEXA_API double FRAC(double x);
ORBEXA_API double SGN(double x);

// Calendar: the Julian calendar up to 1582 October 4, the Gregorian from 1582 October 15;
// historical years (-1 is 1 BC; there is no year 0).
// The day number of the date at `hours` (any value, also outside [0, 24)); year 0 is taken as
// 1 BC. to_julian(12, 1, 1, 2000) = 36525.0.
ORBEXA_API double to_julian(double hours, int16_t day, int16_t month, int16_t year);
// The date and time of day number n. Returned: *hours = the hours of the day plus half a
// second (1/7200), so that cutting them into hours, minutes and seconds by truncation gives
// the nearest second; from 23:59:59.5 on it is 24 or more, and a caller that writes it carries
// into the next day; *day, *month, *year (historical). For day numbers whose year fits in 16
// bits.
ORBEXA_API void from_julian(double n, double* hours, int16_t* day, int16_t* month,
                            int16_t* year);
// Copies the whole chart record (1315 bytes) and then the settings record (5 bytes) from the
// source to the target, byte for byte; the records must not overlap.
ORBEXA_API void copyradix(RADIX* target, DEFAULTS* target_defaults, RADIX* source,
                          DEFAULTS* source_defaults);

// Whole chart: everything from the birth texts.
// Given r->date_txt, time_txt, zone_txt, lon_txt, lat_txt (read as AngPlanMoon reads them);
// d->sidereal, mean_node, house_system. With an empty date or time text nothing is read: the
// record's old jd, zone, ut, geolat and geolon are used, and the planets come out for 1900
// January 1 (fill both texts first).
// Returned: every computed field of r: zone, ut, geolon, geolat, jd (the chart's instant);
// tcent, obliq, sid_offset, ramc, mc, asc, vertex, eastpoint; cusp[1 .. 13]; hlon, hlat,
// hspeed [1 .. 9]; lon, lat, speed [1 .. 15]; retro [3 .. 15] (1 when speed < 0; retro[1] and
// retro[2] are not written); speed[2] and speed[11], the daily motions of the Moon and the
// node over the day centred on the instant; lon[13] = asc, lon[14] = mc; chart_state = 1.
// Entries 0 and 16 of the tables, cusp[0] and hlon/hlat/hspeed [10 .. 16] keep their bytes.
// Yields 16: 5 for the angles, 1 for the houses, 10 for the planets.
// A null radix or defaults is refused: nothing is written, errno EINVAL.
ORBEXA_API void calcmap(RADIX* radix, DEFAULTS* defaults);

// Coordinate transforms. rec_to_pol, pol_to_rec and coord_conv work in radians; the three
// chart functions take and give degrees and read the frame of a calculated chart record. An
// exact zero of y in rec_to_pol or of theta in pol_to_rec is replaced by 1.7453e-09 (a
// ten-millionth of a degree, in radians) inside every call, so exact zeros of the input come
// out of the order of 1e-7 degrees rather than as zeros. None writes the record.
// Returned: *r = the distance of (x, y) from the origin, *theta = its direction in [0, 2pi)
// (for x = 0: pi/2, or 3pi/2 when y < 0).
ORBEXA_API void rec_to_pol(double x, double y, double* r, double* theta);
// Returned: *x = r cos theta, *y = r sin theta.
ORBEXA_API void pol_to_rec(double* x, double* y, double r, double theta);
// The point (latitude, longitude) in the frame rotated by `tilt` about the axis through
// longitude 0. Returned: *new_latitude in [-pi/2, pi/2], *new_longitude in [0, 2pi).
ORBEXA_API void coord_conv(double latitude, double longitude, double tilt, double* new_latitude,
                           double* new_longitude);
// Ecliptic longitude and latitude to right ascension ([0, 360)) and declination, with the
// obliquity radix->obliq.
ORBEXA_API void eclip_to_equa(RADIX* radix, double longitude, double latitude,
                              double* right_ascension, double* declination);
// Right ascension and declination to the horizon of radix->geolat at radix->ramc: azimuth
// ([0, 360)) from the east point through north (90), west and south, and altitude. South of
// the equator the frame is turned half a circle further: every point comes out diametrically
// opposite (azimuth + 180, altitude negated).
ORBEXA_API void local_space(RADIX* radix, double right_ascension, double declination,
                            double* azimuth, double* altitude);
// Right ascension and declination to the prime vertical of radix->geolat at radix->ramc:
// longitude ([0, 360)) from the east point through the nadir (90), the west point and the
// zenith (270), and the latitude from the prime vertical, positive towards the north point.
// South of the equator the tilt is -(geolat + 90 degrees), not geolat.
ORBEXA_API void prime_vertical(RADIX* radix, double right_ascension, double declination,
                               double* longitude, double* latitude);
}

#endif  // ORBEXA_H
