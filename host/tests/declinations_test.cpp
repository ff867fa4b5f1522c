// Declinations of the chart's points against Swiss Ephemeris, the out-of-bounds boundary, and
// the parallels and contraparallels.
#include <swephexp.h>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/chart/aspects.h"
#include "engine/chart/bodies.h"
#include "engine/chart/chart_cast.h"
#include "engine/chart/declinations.h"
#include "engine/model/chart_record.h"

using namespace host;

namespace {

constexpr double kDayNumberToJulianDay = 2415020.0;

class SweDeclinations : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static char path[] = SWE_EPHE_DIR;
    swe_set_ephe_path(path);
  }
  static void TearDownTestSuite() { swe_close(); }
};

Chart ChartAt(int year, int month, int day, int hours) {
  Person p;
  p.date = CivilDate{day, month, year};
  p.time = ClockTime{hours, 0, 0};
  p.zone = 0;
  p.lon = -9 * 60;
  p.lat = 38 * 60 + 43;
  return CastChart(ToBlock(p), Settings{});
}

int32 SweBody(int body) {
  static const int32 kMap[] = {0, SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER,
                               SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO};
  return kMap[body];
}

// The largest error of the theory 1900 to 2040 in longitude and latitude, arcminutes
// (docs/accuracy.md). A declination moves by at most sin(obliquity) = 0.4 of an error in
// longitude and by the whole of one in latitude.
double DeclinationEnvelope(int body) {
  static const double kLon[] = {0, 1.06, 1.54, 1.52, 1.78, 3.45, 1.13, 1.08, 0.91, 1.23, 4.23};
  static const double kLat[] = {0, 0.02, 2.40, 0.12, 0.23, 0.25, 0.50, 0.42, 0.30, 0.39, 1.58};
  // The chart's obliquity is the mean one; the true one differs by the nutation (under 10").
  constexpr double kObliquity = 10.0 / 60.0;
  return (0.4 * kLon[body] + kLat[body] + kObliquity) / 60.0;
}

TEST_F(SweDeclinations, WithinTheTheorysAccuracyAndTheTransformWithinAnArcsecond) {
  double worst_theory = 0, worst_transform = 0;
  for (int year = 1905; year <= 2035; year += 13) {
    for (int month : {1, 4, 7, 10}) {
      const Chart c = ChartAt(year, month, 5 + month, 3 * month % 24);
      const RADIX& r = c.radix;
      const double jd = r.jd;
      for (int body = 1; body <= 10; ++body) {
        SCOPED_TRACE(testing::Message() << year << "-" << month << " body " << body);
        double xx[6], ecl[6], nut[6];
        char err[256];
        ASSERT_GE(swe_calc_ut(jd + kDayNumberToJulianDay, SweBody(body),
                              SEFLG_SWIEPH | SEFLG_NOGDEFL | SEFLG_EQUATORIAL, xx, err), 0) << err;
        const double lon = r.lon[body], lat = r.lat[body];
        const double decl = EquatorialOf(r, lon, lat).decl;
        EXPECT_NEAR(decl, xx[1], DeclinationEnvelope(body));
        worst_theory = std::max(worst_theory, std::fabs(decl - xx[1]) / DeclinationEnvelope(body));
        // The transform alone: Swiss Ephemeris's own ecliptic place turned to the equator with
        // the chart's obliquity, by it and by us.
        swe_calc_ut(jd + kDayNumberToJulianDay, SweBody(body), SEFLG_SWIEPH | SEFLG_NOGDEFL, ecl, err);
        const double eps = todeg(r.obliq);
        double in[3] = {ecl[0], ecl[1], 1.0}, out[3];
        swe_cotrans(in, out, -eps);
        const Equatorial e = EquatorialOf(r, ecl[0], ecl[1]);
        EXPECT_NEAR(e.decl, out[1], 1.0 / 3600);
        EXPECT_NEAR(std::remainder(e.ra - out[0], 360.0), 0.0, 1.0 / 3600);
        worst_transform = std::max(worst_transform, std::fabs(e.decl - out[1]));
        (void)nut;
      }
    }
  }
  RecordProperty("worst_theory_of_envelope", std::to_string(worst_theory));
  RecordProperty("worst_transform_arcsec", std::to_string(worst_transform * 3600));
}

TEST(Declinations, OutOfBoundsBeyondTheObliquityOfTheDate) {
  const Chart c = ChartAt(1995, 3, 21, 17);
  const double eps = ObliquityDegrees(c.radix);
  EXPECT_NEAR(eps, 23.44, 0.01);
  struct Case {
    double decl;
    bool out;
  };
  for (Case k : {Case{eps, false}, Case{-eps, false}, Case{eps + 1e-9, true}, Case{-eps - 1e-9, true},
                 Case{eps - 1e-9, false}, Case{0, false}, Case{28.5, true}, Case{-28.5, true}}) {
    EXPECT_EQ(OutOfBounds(c.radix, k.decl), k.out) << k.decl;
  }
  // The points of the ecliptic never leave the bounds: the solstices stand on them (to the
  // library's stand-in for an exact zero, 1e-7 degrees).
  EXPECT_NEAR(EquatorialOf(c.radix, 90, 0).decl, eps, 1e-6);
  EXPECT_NEAR(EquatorialOf(c.radix, 270, 0).decl, -eps, 1e-6);
  // A body north of the ecliptic at the summer solstice is out of bounds.
  EXPECT_TRUE(OutOfBounds(c.radix, EquatorialOf(c.radix, 90, 5).decl));
}

TEST(Declinations, ParallelsAndContraparallelsWithinTheirOrb) {
  const AspectSettings s = AspectSettings::Defaults();
  EXPECT_EQ(s.OrbFor(kParallel, 1, 2), 1.0);  // no factor for the luminaries
  struct Case {
    double decl_a, decl_b;
    int kind;  // -1: none
    double orb;
  };
  const Case cases[] = {
      {12.0, 12.0, kParallel, 0.0},        {12.0, 11.2, kParallel, 0.8},
      {-20.5, -21.4, kParallel, 0.9},      {12.0, 10.9, -1, 0},
      {12.0, -12.3, kContraparallel, -0.3}, {-23.0, 22.1, kContraparallel, -0.9},
      {0.2, -0.1, kContraparallel, 0.1},   {0.2, 0.1, kParallel, 0.1},  // the nearer wins
      {5.0, -3.0, -1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.decl_a << " " << k.decl_b);
    AspectPoint a{3, 0, 1}, b{5, 100, 0.5};
    a.decl = k.decl_a;
    b.decl = k.decl_b;
    auto h = ParallelBetween(a, b, s);
    ASSERT_EQ(h.has_value(), k.kind >= 0);
    if (!h) continue;
    EXPECT_EQ(h->kind, k.kind);
    EXPECT_NEAR(h->orb, k.orb, 1e-9);
  }
  // Applying while the declinations draw together; none without a declination; none when off.
  AspectPoint a{3, 0, 1}, b{5, 100, 0.5};
  a.decl = 10.5;
  b.decl = 10.0;
  a.decl_speed = -0.2;
  EXPECT_TRUE(ParallelBetween(a, b, s)->applying);
  a.decl_speed = 0.2;
  EXPECT_FALSE(ParallelBetween(a, b, s)->applying);
  b.decl = std::nan("");
  EXPECT_FALSE(ParallelBetween(a, b, s));
  b.decl = 10.0;
  AspectSettings off = s;
  off.enabled[kParallel] = false;
  EXPECT_FALSE(ParallelBetween(a, b, off));
}

TEST(Declinations, ChartPointsCarryTheirDeclinationsAndItsMotion) {
  const Chart c = ChartAt(1995, 3, 21, 17);
  for (const AspectPoint& p : AspectPointsOf(c.radix)) {
    SCOPED_TRACE(p.body);
    const double lat = p.body == BODY_ASC || p.body == BODY_MC ? 0.0 : c.radix.lat[p.body];
    EXPECT_DOUBLE_EQ(p.decl, EquatorialOf(c.radix, p.lon, lat).decl);
    // The change of declination over the day centred on the chart, against the rate.
    const double day = EquatorialOf(c.radix, p.lon + p.speed / 2, lat).decl -
                       EquatorialOf(c.radix, p.lon - p.speed / 2, lat).decl;
    EXPECT_NEAR(p.decl_speed, day, 0.01 * std::fabs(day) + 1e-9);
  }
}

}  // namespace
