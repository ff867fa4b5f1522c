// SPDX-License-Identifier: MIT
// The sky sources against Swiss Ephemeris called directly: the Swiss source's bodies, houses
// of every system, angles and ayanamsas at dates from 1000 to 2400 and latitudes to 66, its
// returns at the crossings; the theory's ayanamsas from 1800 to 2100; the era warnings exactly
// outside the theory's windows.
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/chart/aspects.h"
#include "engine/chart/chart_cast.h"
#include "engine/chart/chart_view.h"
#include "engine/model/chart_record.h"
#include "engine/model/day_numbers.h"
#include "engine/sky/ayanamsa.h"
#include "engine/sky/era_limits.h"
#include "engine/sky/fixed_stars.h"
#include "engine/sky/points.h"
#include "engine/sky/swiss_sky.h"
#include "engine/text/errors.h"

namespace {

constexpr double kArcsecond = 1.0 / 3600.0;
constexpr double kDayNumberEpoch = 2415020.0;

double Gap(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::fabs(d);
}

struct SweOnThisThread {
  SweOnThisThread() { swe_set_ephe_path(const_cast<char*>(SWE_EPHE_DIR)); }
};

// A birth of universal time (zone 0) at the given place, as a record block.
host::RecordBlock Birth(int year, int month, int day, int hour, int minute, int lon_minutes,
                        int lat_minutes) {
  host::Person p;
  p.key = "SKY";
  p.name = "Sky";
  p.date = host::CivilDate{day, month, year};
  p.time = host::ClockTime{hour, minute, 0};
  p.zone = 0;
  p.lon = lon_minutes;
  p.lat = lat_minutes;
  return host::ToBlock(p);
}

struct Instant {
  int year, month, day, hour, minute;
  int lon, lat;  // arc minutes, east and north positive
};

// Dates 1000 to 2400, both calendars, latitudes to 66 north and south.
const Instant kInstants[] = {
    {1000, 3, 1, 6, 0, -5 * 60, 66 * 60},    {1985, 5, 5, 5, 30, 33 * 60 + 5, 68 * 60 + 58},    {1348, 7, 15, 18, 30, 12 * 60, 41 * 60 + 54},
    {1582, 10, 20, 12, 0, -3 * 60, -34 * 60}, {1650, 6, 1, 12, 0, 0, 51 * 60 + 30},
    {1777, 1, 1, 0, 0, 151 * 60, -33 * 60},  {1900, 2, 28, 23, 59, -74 * 60, 40 * 60 + 43},
    {1969, 2, 3, 9, 20, 18 * 60 + 57, 65 * 60 + 59}, {1995, 3, 21, 13, 30, -46 * 60 - 38, -23 * 60 - 33},
    {2080, 9, 9, 4, 4, 139 * 60 + 41, 35 * 60 + 41}, {2150, 12, 31, 20, 0, -122 * 60, 37 * 60},
    {2399, 11, 30, 12, 0, 33 * 60, -66 * 60},
};

constexpr char kLetters[] = {'X', 'R', 'O', 'E', 'M', 'K', 'T', 'C', 'P'};

TEST(SwissSource, BodiesHousesAndAnglesAreSwissEphemerisAtEveryDateAndSystem) {
  SweOnThisThread swe;
  for (bool sidereal : {false, true}) {
    for (const Instant& at : kInstants) {
      for (signed char code = 0; code <= 8; ++code) {
        host::Settings s;
        s.ephemeris = host::SkySource::kSwiss;
        s.house_system = code;
        s.sidereal = sidereal;
        s.ayanamsa = host::ParseAyanamsa("test", "lahiri");
        const host::Chart c =
            host::CastChart(Birth(at.year, at.month, at.day, at.hour, at.minute, at.lon, at.lat), s);
        const RADIX& r = c.radix;
        const double jd = r.jd + kDayNumberEpoch;
        SCOPED_TRACE(testing::Message() << at.year << "-" << at.month << "-" << at.day << " lat "
                                        << at.lat / 60.0 << " system " << kLetters[code]
                                        << (sidereal ? " sidereal" : ""));
        int32 flags = SEFLG_SWIEPH | SEFLG_SPEED;
        if (sidereal) {
          swe_set_sid_mode(SE_SIDM_LAHIRI, 0, 0);
          flags |= SEFLG_SIDEREAL;
        }
        char err[AS_MAXCH];
        double x[6];
        for (int body = 1; body <= 11; ++body) {
          const int32 ipl = body == 11 ? SE_TRUE_NODE : body - 1;
          ASSERT_GE(swe_calc_ut(jd, ipl, flags, x, err), 0) << err;
          const double lon = r.lon[body], lat = r.lat[body], speed = r.speed[body];
          EXPECT_LE(Gap(lon, x[0]), kArcsecond) << "body " << body;
          EXPECT_LE(std::fabs(lat - x[1]), kArcsecond) << "body " << body;
          EXPECT_LE(std::fabs(speed - x[3]), kArcsecond) << "body " << body;
        }
        const double south = r.lon[15], node = r.lon[11];
        EXPECT_LE(Gap(south, node + 180), 1e-9);
        double cusps[13], ascmc[10];
        const double lat_deg = at.lat / 60.0, lon_deg = at.lon / 60.0;
        const bool defined =
            swe_houses_ex(jd, sidereal ? SEFLG_SIDEREAL : 0, lat_deg, lon_deg, kLetters[code],
                          cusps, ascmc) == OK;
        EXPECT_EQ(c.houses_fell_back, !defined);
        for (int k = 1; k <= 12; ++k) {
          const double cusp = r.cusp[k];
          EXPECT_LE(Gap(cusp, cusps[k]), kArcsecond) << "cusp " << k;
        }
        const double asc = r.asc, mc = r.mc, vertex = r.vertex, east = r.eastpoint;
        EXPECT_LE(Gap(asc, ascmc[SE_ASC]), kArcsecond);
        double meridian[13], upper[10];
        swe_houses_ex(jd, sidereal ? SEFLG_SIDEREAL : 0, lat_deg, lon_deg, 'X', meridian, upper);
        EXPECT_LE(Gap(mc, upper[SE_MC]), kArcsecond);
        EXPECT_LE(Gap(vertex, ascmc[SE_VERTEX]), kArcsecond);
        EXPECT_LE(Gap(east, ascmc[SE_EQUASC]), kArcsecond);
        const double ramc = r.ramc * 180.0 / M_PI;
        EXPECT_LE(Gap(ramc, ascmc[SE_ARMC]), kArcsecond);
        double daya = 0;
        if (sidereal) {
          swe_get_ayanamsa_ex_ut(jd, SEFLG_SWIEPH, &daya, err);
          const double offset = r.sid_offset;
          EXPECT_LE(std::fabs(offset + daya), kArcsecond);
        }
        EXPECT_TRUE(c.warnings.empty());
      }
    }
  }
}

// Every ayanamsa by its name, against libswe's own definition, through the Swiss source.
TEST(SwissSource, AyanamsasAreSwissEphemerisOwn) {
  SweOnThisThread swe;
  const std::pair<const char*, int32> named[] = {
      {"fagan-bradley", SE_SIDM_FAGAN_BRADLEY}, {"lahiri", SE_SIDM_LAHIRI},
      {"raman", SE_SIDM_RAMAN},                 {"krishnamurti", SE_SIDM_KRISHNAMURTI},
      {"yukteshwar", SE_SIDM_YUKTESHWAR},       {"true-chitra", SE_SIDM_TRUE_CITRA},
      {"galactic-center", SE_SIDM_GALCENT_0SAG}};
  for (const auto& [name, mode] : named) {
    host::SkyChoice c{host::SkySource::kSwiss, true, host::ParseAyanamsa("test", name), false};
    for (int year = 1000; year <= 2400; year += 100) {
      // Through the year too: the ayanamsas of a point's apparent place have its aberration.
      const double jd = swe_julday(year, 1 + year % 12, 1, 0, year < 1583 ? SE_JUL_CAL : SE_GREG_CAL);
      swe_set_sid_mode(mode, 0, 0);
      EXPECT_LE(std::fabs(host::SwissAyanamsa(c, jd, false) - swe_get_ayanamsa_ut(jd)), kArcsecond)
          << name << " " << year;
    }
  }
  host::SkyChoice user{host::SkySource::kSwiss, true, host::ParseAyanamsa("test", "user:20.5@2400000.5"), false};
  swe_set_sid_mode(SE_SIDM_USER, 2400000.5, 20.5);
  EXPECT_LE(std::fabs(host::SwissAyanamsa(user, 2451545.0, false) - swe_get_ayanamsa_ut(2451545.0)),
            kArcsecond);
}

// The theory's ayanamsas are each named one's value at J2000 (or the user's at its epoch)
// moved by the general precession: within 1" of libswe's from 1800 to 2100. Fagan-Bradley stays
// the library's own offset, whose precession rate (5025.64" a century from 1900) puts it 1.9"
// off libswe's at 1800 and 2100.
TEST(TheoryAyanamsa, EachIsWithinAnArcsecondOfSwissEphemerisFrom1800To2100) {
  SweOnThisThread swe;
  const std::pair<const char*, int32> named[] = {
      {"lahiri", SE_SIDM_LAHIRI},           {"raman", SE_SIDM_RAMAN},
      {"krishnamurti", SE_SIDM_KRISHNAMURTI}, {"yukteshwar", SE_SIDM_YUKTESHWAR},
      {"user:24@2415020.5", SE_SIDM_USER}};
  for (const auto& [name, mode] : named) {
    const host::Ayanamsa a = host::ParseAyanamsa("test", name);
    ASSERT_TRUE(host::TheoryHasAyanamsa(a));
    if (mode == SE_SIDM_USER) swe_set_sid_mode(mode, 2415020.5, 24.0);
    else swe_set_sid_mode(mode, 0, 0);
    double worst = 0;
    for (double jd = swe_julday(1800, 1, 1, 0, SE_GREG_CAL); jd <= swe_julday(2100, 1, 1, 0, SE_GREG_CAL);
         jd += 365.2422 * 3.7) {
      worst = std::max(worst, std::fabs(host::MeanAyanamsa(a, jd) - swe_get_ayanamsa_ut(jd)));
    }
    EXPECT_LE(worst, kArcsecond) << name;
  }
  EXPECT_FALSE(host::TheoryHasAyanamsa(host::ParseAyanamsa("test", "true-chitra")));
  EXPECT_FALSE(host::TheoryHasAyanamsa(host::ParseAyanamsa("test", "galactic-center")));
}

// Through a whole chart of the theory: the sidereal offset is the named ayanamsa's (with the
// library's nutation in it), every longitude moved by the same amount from the library's
// Fagan-Bradley chart.
TEST(TheoryAyanamsa, AChartIsTheLibrarysMovedToTheNamedAyanamsa) {
  SweOnThisThread swe;
  for (const Instant& at : {kInstants[5], kInstants[7]}) {
    host::Settings fb;
    fb.sidereal = true;
    fb.house_system = host::kWholeSignHouses;
    host::Settings lahiri = fb;
    lahiri.ayanamsa = host::ParseAyanamsa("test", "lahiri");
    const auto block = Birth(at.year, at.month, at.day, at.hour, at.minute, at.lon, at.lat);
    const host::Chart a = host::CastChart(block, fb), b = host::CastChart(block, lahiri);
    const double jd = a.radix.jd + kDayNumberEpoch;
    swe_set_sid_mode(SE_SIDM_LAHIRI, 0, 0);
    double daya = 0;
    char err[AS_MAXCH];
    swe_get_ayanamsa_ex_ut(jd, SEFLG_SWIEPH, &daya, err);
    const double offset = b.radix.sid_offset;
    // The library's nutation has its two largest terms only.
    EXPECT_LE(std::fabs(offset + daya), 1.5 * kArcsecond);
    const double shift = b.radix.sid_offset - a.radix.sid_offset;
    for (int body = 1; body <= 15; ++body) {
      const double la = a.radix.lon[body], lb = b.radix.lon[body];
      EXPECT_LE(Gap(lb, la + shift), 1e-9) << body;
    }
    // Whole-sign cusps begin at the signs of the moved ascendant.
    const double asc = b.radix.asc, first = b.radix.cusp[1];
    EXPECT_EQ(first, std::floor(asc / 30) * 30);
  }
}

TEST(SwissSource, ReturnsAreTheCrossingsOfTheNatalPlace) {
  SweOnThisThread swe;
  host::Settings s;
  s.ephemeris = host::SkySource::kSwiss;
  const host::Chart natal = host::CastChart(Birth(1995, 3, 21, 13, 30, -46 * 60 - 38, -23 * 60 - 33), s);
  char err[AS_MAXCH];
  double x[6];
  for (int year : {1996, 2020, 2100, 2390}) {
    const host::ReturnMoment m = host::SolarReturn(natal, host::CivilDate{21, 3, 1995}, year, -180, false);
    const double jd = host::DayNumber(m.date, m.time, m.zone) + kDayNumberEpoch;
    swe_calc_ut(jd, SE_SUN, SEFLG_SWIEPH, x, err);
    const double sun = natal.radix.lon[1];
    // The moment is shown to the second: the Sun moves 0.04" in a second.
    EXPECT_LE(Gap(x[0], sun), 0.05 * kArcsecond) << year;
    const double birthday = host::DayNumber(host::CivilDate{21, 3, year}, host::ClockTime{}, -180) + kDayNumberEpoch;
    EXPECT_LE(std::fabs(jd - birthday), 2.0) << year;
  }
  for (const host::CivilDate after : {host::CivilDate{1, 1, 2025}, host::CivilDate{24, 1, 2025}}) {
    const host::ReturnMoment m = host::LunarReturn(natal, after, -180, false);
    const double jd = host::DayNumber(m.date, m.time, m.zone) + kDayNumberEpoch;
    const double start = host::DayNumber(after, host::ClockTime{}, -180) + kDayNumberEpoch;
    swe_calc_ut(jd, SE_MOON, SEFLG_SWIEPH, x, err);
    const double moon = natal.radix.lon[2];
    EXPECT_LE(Gap(x[0], moon), 0.6 * kArcsecond);
    EXPECT_GE(jd, start - 1.0 / 86400);
    EXPECT_LT(jd, start + 27.6);
  }
}

TEST(SwissSource, InstantsBeyondItsFilesAreRefusedNamingTheSpan) {
  const host::SwissSpan& span = host::SwissFilesSpan();
  EXPECT_LE(span.first, 2086302.5);  // 1000-01-01 is covered
  EXPECT_GE(span.last, 2597641.5);   // so is 2400-01-01
  try {
    host::CheckSwissSpan("the chart's instant", span.last + 1);
    FAIL() << "no refusal";
  } catch (const host::InputError& e) {
    EXPECT_NE(std::string(e.what()).find(span.text), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(host::CheckSwissSpan("the chart's instant", span.first));
}

TEST(EraWarnings, ExactlyOutsideTheTheorysWindows) {
  const double y1700 = 2341972.5, y1780 = 2371191.5, y2040 = 2466154.5, y2110 = 2491721.5;
  struct Case {
    double first, last;
    size_t warnings;
  } const cases[] = {
      {y1780, y1780, 0},          {y2040 - 1e-6, y2040 - 1e-6, 0}, {y1780 - 1e-6, y1780, 1},
      {y2040, y2040, 1},          {y1780, y2040 - 1e-6, 0},       {y1780 + 10, y2040 + 10, 1},
      {y1700, y1700, 1},          {y1700 - 1e-6, y1700, 2},       {y2110, y2110, 2},
      {y1700 - 300, y2110 + 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::EraWarnings(host::SkySource::kTheory, c.first, c.last).size(), c.warnings)
        << std::fixed << c.first << " " << c.last;
    EXPECT_TRUE(host::EraWarnings(host::SkySource::kSwiss, c.first, c.last).empty());
  }
  for (const std::string& w : host::EraWarnings(host::SkySource::kTheory, y1700 - 1, y1700 - 1))
    EXPECT_NE(w.find("--ephemeris swiss"), std::string::npos) << w;
}

}  // namespace

namespace {

// The theory's mean Lilith against libswe's mean apogee at the same time argument (libswe's in
// terrestrial time; the chart's universal time differs by delta T, 0.3" a minute of it). The
// latitudes agree to 0.1"; the longitudes differ by a slow swing of up to 19.6" (period near two
// centuries): libswe corrects the analytic mean apogee by its own fit to a numerical
// integration, which the polynomial does not have. The bound is that measured envelope.
TEST(MeanLilith, IsSwissEphemerisMeanApogeeWithinItsMeasuredEnvelope) {
  SweOnThisThread swe;
  double worst_lon = 0, worst_lat = 0;
  for (double jd = 2378496.5; jd <= 2488069.5; jd += 17.3) {  // 1800 to 2100
    double x[6];
    char err[AS_MAXCH];
    ASSERT_GE(swe_calc(jd, SE_MEAN_APOG, SEFLG_SWIEPH, x, err), 0) << err;
    double lon = 0, lat = 0;
    host::MeanLunarApogee(jd, &lon, &lat);
    worst_lon = std::max(worst_lon, Gap(lon, x[0]));
    worst_lat = std::max(worst_lat, std::fabs(lat - x[1]));
  }
  EXPECT_LE(worst_lon, 20.0 * kArcsecond);
  EXPECT_LE(worst_lat, 0.2 * kArcsecond);
}

// The points asked for reach the chart, in the zodiac of the chart, by either source.
TEST(Points, TheChosenPointsStandBesideTheRecord) {
  SweOnThisThread swe;
  host::Settings s;
  s.ephemeris = host::SkySource::kSwiss;
  s.sidereal = true;
  s.ayanamsa = host::ParseAyanamsa("test", "lahiri");
  s.points = host::ParsePoints("test", "Chiron, ceres,pallas , juno,vesta,pholus,true-lilith,lilith,chiron");
  ASSERT_EQ(s.points.size(), 8u);
  const host::Chart c = host::CastChart(Birth(1995, 3, 21, 13, 30, -46 * 60 - 38, -23 * 60 - 33), s);
  ASSERT_EQ(c.points.size(), 8u);
  const double jd = c.radix.jd + kDayNumberEpoch;
  swe_set_sid_mode(SE_SIDM_LAHIRI, 0, 0);
  const int32 codes[] = {SE_CHIRON, SE_CERES, SE_PALLAS, SE_JUNO, SE_VESTA, SE_PHOLUS, SE_OSCU_APOG, SE_MEAN_APOG};
  for (size_t i = 0; i < 8; ++i) {
    double x[6];
    char err[AS_MAXCH];
    ASSERT_GE(swe_calc_ut(jd, codes[i], SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_SIDEREAL, x, err), 0) << err;
    EXPECT_LE(Gap(c.points[i].lon, x[0]), kArcsecond) << i;
    EXPECT_LE(std::fabs(c.points[i].lat - x[1]), kArcsecond) << i;
  }
  // The theory's Lilith in the theory's zodiac: its sidereal offset added.
  host::Settings t;
  t.sidereal = true;
  t.points = {host::kBodyMeanLilith};
  const host::Chart d = host::CastChart(Birth(1995, 3, 21, 13, 30, 0, 0), t);
  double lon = 0, lat = 0;
  host::MeanLunarApogee(d.radix.jd + kDayNumberEpoch, &lon, &lat);
  const double offset = d.radix.sid_offset;
  EXPECT_LE(Gap(d.points[0].lon, lon + offset), 1e-9);
  // Chiron's file ends: a date beyond it is refused naming the point.
  host::Settings early = s;
  early.points = {host::kBodyChiron};
  EXPECT_THROW(host::CastChart(Birth(600, 1, 1, 12, 0, 0, 0), early), host::InputError);
}

}  // namespace

namespace {

TEST(FixedStars, ArePlacedAsTheStarFileGivesThem) {
  SweOnThisThread swe;
  for (bool sidereal : {false, true}) {
    host::SkyChoice c{host::SkySource::kSwiss, sidereal, host::ParseAyanamsa("test", "lahiri"), false};
    for (double jd : {2086307.5, 2451545.0, 2597641.0}) {  // 1000, 2000, 2400
      const std::vector<host::StarPlace> stars = host::FixedStars(c, jd);
      ASSERT_EQ(static_cast<int>(stars.size()), host::FixedStarCount());
      if (sidereal) swe_set_sid_mode(SE_SIDM_LAHIRI, 0, 0);
      for (const host::StarPlace& s : stars) {
        char name[256];
        std::snprintf(name, sizeof name, "%s", s.designation);
        double x[6];
        char err[AS_MAXCH];
        ASSERT_GE(swe_fixstar2_ut(name, jd, SEFLG_SWIEPH | (sidereal ? SEFLG_SIDEREAL : 0), x, err), 0) << s.name;
        EXPECT_LE(Gap(s.lon, x[0]), kArcsecond) << s.name;
        EXPECT_LE(std::fabs(s.lat - x[1]), kArcsecond) << s.name;
      }
    }
  }
}

}  // namespace

namespace {

struct StarContact {
  std::string star;
  int body;
  int kind;
  double orb;
};

// The contacts in declination by their definitions: a point and a star are parallel when
// their declinations differ by at most the orb, contraparallel when their sum is at most the
// orb; the closer of the two, the parallel on a tie. `near` collects the pairs whose orb lies
// within `slack` of the bound, which a rounding may take either way.
std::vector<StarContact> ByDefinition(const std::vector<std::pair<int, double>>& points,
                                      const std::vector<std::pair<std::string, double>>& stars,
                                      double orb, double slack,
                                      std::vector<std::pair<std::string, int>>* near) {
  std::vector<StarContact> out;
  for (const auto& [star, sd] : stars)
    for (const auto& [body, pd] : points) {
      const double parallel = pd - sd, contra = pd + sd;
      if (std::fabs(std::fabs(parallel) - orb) < slack || std::fabs(std::fabs(contra) - orb) < slack)
        near->push_back({star, body});
      const bool p = std::fabs(parallel) <= orb, q = std::fabs(contra) <= orb;
      if (!p && !q) continue;
      if (p && (!q || std::fabs(parallel) <= std::fabs(contra)))
        out.push_back({star, body, host::kParallel, parallel});
      else
        out.push_back({star, body, host::kContraparallel, contra});
    }
  return out;
}

// The stars' declinations are Swiss Ephemeris's equatorial places of the star file, and their
// parallels and contraparallels with the chart's points are those of the definitions, within
// the orb of the settings; at the bound itself the contact holds, just inside it it does not.
TEST(FixedStars, ParallelTheChartsPointsAsTheirDeclinationsDefine) {
  SweOnThisThread swe;
  struct Case {
    Instant at;
    bool sidereal;
  };
  const Case cases[] = {
      {{1995, 3, 21, 17, 30, -46 * 60 - 38, -23 * 60 - 33}, false},
      {{1995, 3, 21, 17, 30, -46 * 60 - 38, -23 * 60 - 33}, true},
      {{1000, 3, 1, 6, 0, -5 * 60, 66 * 60}, false},
      {{2080, 9, 9, 4, 4, 139 * 60 + 41, 35 * 60 + 41}, false},
      {{1969, 2, 3, 9, 20, 18 * 60 + 57, 65 * 60 + 59}, true},
  };
  size_t contacts = 0;
  for (const Case& k : cases) {
    const Instant& at = k.at;
    host::Settings s;
    s.ephemeris = host::SkySource::kSwiss;
    s.sidereal = k.sidereal;
    s.ayanamsa = host::ParseAyanamsa("test", "lahiri");
    s.stars = true;
    const host::Chart c =
        host::CastChart(Birth(at.year, at.month, at.day, at.hour, at.minute, at.lon, at.lat), s);
    const double jd = c.radix.jd + kDayNumberEpoch;
    host::ChartView view;
    view.chart = &c;
    host::BuildView(&view);
    SCOPED_TRACE(testing::Message() << at.year << (k.sidereal ? " sidereal" : " tropical"));

    std::vector<std::pair<std::string, double>> stars;
    for (const host::StarPlace& star : c.stars) {
      char name[256];
      std::snprintf(name, sizeof name, "%s", star.designation);
      double x[6];
      char err[AS_MAXCH];
      ASSERT_GE(swe_fixstar2_ut(name, jd, SEFLG_SWIEPH | SEFLG_EQUATORIAL, x, err), 0) << star.name;
      EXPECT_LE(std::fabs(star.decl - x[1]), kArcsecond) << star.name;
      if (!k.sidereal) {
        EXPECT_LE(Gap(star.ra, x[0]), kArcsecond) << star.name;
      }
      stars.push_back({star.name, x[1]});
    }
    // The points: the bodies with the declinations their own tests check, and the two angles,
    // on the ecliptic: sin(decl) = sin(obliquity) sin(tropical longitude).
    std::vector<std::pair<int, double>> points;
    for (const host::BodyView& b : view.bodies) points.push_back({b.index, b.decl});
    const double eps = c.radix.obliq, sid = c.radix.sid_offset;
    for (const auto& [body, lon] : {std::pair{BODY_ASC, c.radix.asc + 0.0}, std::pair{BODY_MC, c.radix.mc + 0.0}})
      points.push_back({body, std::asin(std::sin(eps) * std::sin((lon - sid) * M_PI / 180)) * 180 / M_PI});

    std::vector<std::pair<std::string, int>> near;
    const std::vector<StarContact> want = ByDefinition(points, stars, 1.0, 2 * kArcsecond, &near);
    const std::vector<host::StarHit> got = host::StarParallels(view);
    auto is_near = [&](const std::string& star, int body) {
      return std::find(near.begin(), near.end(), std::pair{star, body}) != near.end();
    };
    for (const StarContact& w : want) {
      const auto h = std::find_if(got.begin(), got.end(), [&](const host::StarHit& g) {
        return w.star == g.star && w.body == g.body;
      });
      if (h == got.end()) {
        EXPECT_TRUE(is_near(w.star, w.body)) << w.star << " and body " << w.body << " are not found";
        continue;
      }
      EXPECT_EQ(h->kind, w.kind) << w.star << " and body " << w.body;
      EXPECT_LE(std::fabs(h->orb - w.orb), 2 * kArcsecond) << w.star << " and body " << w.body;
      EXPECT_EQ(h->allowed, 1.0);
    }
    for (const host::StarHit& g : got) {
      EXPECT_LE(std::fabs(g.orb), g.allowed) << g.star << " and body " << g.body;
      const bool wanted = std::any_of(want.begin(), want.end(), [&](const StarContact& w) {
        return w.star == g.star && w.body == g.body;
      });
      EXPECT_TRUE(wanted || is_near(g.star, g.body)) << g.star << " and body " << g.body << " is not a contact";
    }
    contacts += got.size();

    // At the bound: a contact whose orb is the settings' orb holds, one just beyond it does
    // not; a kind left out is not looked for.
    ASSERT_FALSE(got.empty());
    const host::StarHit first = got.front();
    auto count_of = [&](double orb, bool parallel, bool contra) {
      host::ChartView bounded = view;
      bounded.aspect_settings.orb[host::kParallel] = bounded.aspect_settings.orb[host::kContraparallel] = orb;
      bounded.aspect_settings.enabled[host::kParallel] = parallel;
      bounded.aspect_settings.enabled[host::kContraparallel] = contra;
      const std::vector<host::StarHit> hits = host::StarParallels(bounded);
      return std::count_if(hits.begin(), hits.end(), [&](const host::StarHit& g) {
        return g.star == first.star && g.body == first.body && g.kind == first.kind;
      });
    };
    const double bound = std::fabs(first.orb);
    EXPECT_EQ(count_of(bound, true, true), 1);
    EXPECT_EQ(count_of(std::nextafter(bound, 0.0), true, true), 0);
    EXPECT_EQ(count_of(bound, first.kind == host::kParallel, first.kind == host::kContraparallel), 1);
    EXPECT_EQ(count_of(1.0, first.kind != host::kParallel, first.kind != host::kContraparallel), 0);
  }
  EXPECT_GE(contacts, 10u);  // the table is not empty by accident

  // A harmonic chart's places are not the bodies': no contacts in declination.
  host::Settings s;
  s.ephemeris = host::SkySource::kSwiss;
  s.stars = true;
  const host::Chart c = host::CastChart(Birth(1995, 3, 21, 17, 30, -46 * 60 - 38, -23 * 60 - 33), s);
  host::ChartView view;
  view.chart = &c;
  view.harmonic = 5;
  host::BuildView(&view);
  EXPECT_TRUE(host::StarParallels(view).empty());
}

}  // namespace
