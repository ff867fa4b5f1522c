// Public interface of the chart-calculation library ORBEXA (editions 03 and 01).
//
// A host selects the edition with ORBEXA_EDITION (3 or 1, default 3) and links against
// libORBEXA03.so or libORBEXA01.so; the table library's edition follows it. The host owns every
// record and object below: the library keeps pointers to them and never frees them.
//
// Integers of the interface are 16-bit (int16_t / uint16_t). The records and the host-laid
// objects are byte-packed: a double inside them may sit at any address, so copy it through a
// local instead of handing out a pointer to it.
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
  char date_txt[9];         // 8 digits in the table library's date order
  char time_txt[7];         // HHMMSS, local clock
  char zone_txt[6];         // HHxMM, 'e' east, any other letter west
  char lon_txt[7];          // DDDxMM, 'e' east, any other letter west
  char lat_txt[6];          // DDxMM, 's' south, any other letter north
  double jd;                // Julian day - 2415020.0, with the UT fraction
  double zone;              // hours, west positive (UT = local + zone)
  double ut;                // universal time of day, hours
  double geolat;            // radians, north positive
  double geolon;            // degrees, west positive
  double tcent;             // jd / 36525
  double sid_offset;        // degrees added to every longitude written (0 tropical)
  double obliq;             // radians
  double ramc;              // radians, [0, 2 pi)
  double mc;                // degrees
  double asc;               // degrees
  double vertex;            // degrees
  double eastpoint;         // degrees
  double cusp[14];          // 1..12 cusps, 13 repeats 1, 0 never written
  double hlon[17];          // heliocentric, by heliocentric index
  double hlat[17];
  double hspeed[17];
  double lon[17];           // geocentric, by body index
  double lat[17];
  double speed[17];
  unsigned char retro[17];  // 1 when retrograde
};

// Settings record: 5 bytes.
struct DEFAULTS {
  unsigned char combined;     // set to 1 by the combined charts
  unsigned char sidereal;     // nonzero: sidereal zodiac
  unsigned char host_option;  // the host's, never touched
  unsigned char mean_node;    // nonzero: mean node, 0: true node
  signed char house_system;   // 0 Meridian, 1 Regiomontanus, 2 Porphyry, 3 Equal, 4 Morinus,
                              // 5 Koch, 6 Topocentric, 7 Campanus, any other Placidus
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
// ---------------------------------------------------------------------------------------------
class ORBEXA_API PlanPos {
public:
  PlanPos(RADIX* radix, double t, uint16_t flag);
  ~PlanPos();

  uint16_t getflag();
  void setflag(uint16_t flag);
  double getjd();
  void setjd(double jd);
  void jdEE_t();
  void planets_position();
  void planpos(int16_t body);
  double dsew(int16_t day, int16_t month, int16_t year);
  double mtt(int16_t body, int16_t element, double t);
  void rtp(double* x, double* y);
  double intg(double x);
  double modulus(double x, double m);
  double moc(double x);
  double mic(double x);
  int16_t round(double x);
  int16_t intang(double x);
  int16_t itom(int16_t angle);
  double pert(int16_t body, int16_t component, double t);
  double pertsun();

  int16_t sunpert;  // exactly 1: planpos adds pertsun to every heliocentric longitude
  uint16_t flag;    // bit k selects body k + 3 (Mercury .. Pluto)
  double t;         // Julian centuries from 1900 January 1, 0h UT
  double ex, ey, ez;
  double evx, evy;
  RADIX* radix;
};

// ---------------------------------------------------------------------------------------------
// Moon, lunar node and part of fortune.
// ---------------------------------------------------------------------------------------------
class ORBEXA_API MoonPos {
public:
  MoonPos(RADIX* radix, DEFAULTS* defaults);

  void calc_moon();
  double modulus(double x, double m);
  double moc(double x);

  RADIX* radix;
  DEFAULTS* defaults;
};

// ---------------------------------------------------------------------------------------------
// Sidereal time, obliquity, sidereal offset, the four angles and the house cusps.
// ---------------------------------------------------------------------------------------------
class ORBEXA_API Angles {
public:
  Angles(RADIX* radix, DEFAULTS* defaults);
  ~Angles();

  void ramc();
  void ascendant();
  void midheaven();
  void vertex();
  void eastpoint();
  void angles();
  void houses();
  double func_1670(RADIX* r, double theta, double pole);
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
  AngPlanMoon(RADIX* radix, DEFAULTS* defaults, uint16_t flag);
};

// ---------------------------------------------------------------------------------------------
// Derived charts. The library exports no constructor for these objects: the host lays them out
// and constructs their calculation parts on the embedded records. The inline constructors below
// do exactly that; they are compiled into the host.
// ---------------------------------------------------------------------------------------------
class ORBEXA_API SolRet {
public:
  SolRet() : planet_part(&radix, 0.0, 0), angles_part(&radix, &defaults) {}

  void solar_ret();
  double new_sun();
  void sid_prec(double x, double* p, double* q);

  PlanPos planet_part;   // only the Sun is computed through it
  Angles angles_part;    // on radix and defaults
  char* start_date;      // 8-digit date text where the search starts
  char* ret_date;        // receives the return's local date (>= 9 bytes)
  char* ret_time;        // receives the return's local time HHMMSS (>= 7 bytes)
  int16_t precess;       // 1: move the target by the precession since birth
  RADIX radix;           // natal chart on entry (computed); the return chart on exit
  DEFAULTS defaults;
};

class ORBEXA_API LunRet {
public:
  explicit LunRet(DEFAULTS* settings) : moon_part(&radix, settings), angles_part(&radix, settings) {}

  void lunar_ret();
  double new_moon();
  void sid_prec(double x, double* p, double* q);

  MoonPos moon_part;      // on radix and the host's settings
  Angles angles_part;     // on radix and the same settings
  char* start_date;       // 8-digit date text after which the return is sought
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

  void calc_rltship();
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

  void calc_mrltship();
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
// Plain functions (undecorated names).
// ---------------------------------------------------------------------------------------------
extern "C" {
ORBEXA_API int16_t WEP(int16_t parameter);

// Angle and number helpers
ORBEXA_API double todecimal(int16_t whole, int16_t minutes, int16_t seconds);
ORBEXA_API double torad(double degrees);
ORBEXA_API double todeg(double radians);
ORBEXA_API double modcircle(double degrees);
ORBEXA_API double modcircle2(double radians);
ORBEXA_API double distcircle(double degrees);
ORBEXA_API int16_t circsmaller(double a, double b);
ORBEXA_API int16_t circgreater(double a, double b);
ORBEXA_API double round2(double x);
ORBEXA_API double INT(double x);
ORBEXA_API double FRAC(double x);
ORBEXA_API double SGN(double x);

// Calendar
ORBEXA_API double to_julian(double hours, int16_t day, int16_t month, int16_t year);
ORBEXA_API void from_julian(double n, double* hours, int16_t* day, int16_t* month,
                            int16_t* year);
ORBEXA_API void copyradix(RADIX* target, DEFAULTS* target_defaults, RADIX* source,
                          DEFAULTS* source_defaults);

// Whole chart
ORBEXA_API void calcmap(RADIX* radix, DEFAULTS* defaults);

// Coordinate transforms
ORBEXA_API void rec_to_pol(double x, double y, double* r, double* theta);
ORBEXA_API void pol_to_rec(double* x, double* y, double r, double theta);
ORBEXA_API void coord_conv(double latitude, double longitude, double tilt, double* new_latitude,
                           double* new_longitude);
ORBEXA_API void eclip_to_equa(RADIX* radix, double longitude, double latitude,
                              double* right_ascension, double* declination);
ORBEXA_API void local_space(RADIX* radix, double right_ascension, double declination,
                            double* azimuth, double* altitude);
ORBEXA_API void prime_vertical(RADIX* radix, double right_ascension, double declination,
                               double* longitude, double* latitude);
}

#endif  // ORBEXA_H
