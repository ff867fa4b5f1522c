// Directions: the arcs against Swiss Ephemeris's progressed Sun and the arithmetic of the
// rates, the directed points, and the exact directed aspects of a period against a day-by-day
// scan.
#include <swephexp.h>

#include <cmath>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/chart/bodies.h"
#include "engine/chart/chart_cast.h"
#include "engine/forecast/directions.h"
#include "engine/forecast/forecast_charts.h"
#include "engine/forecast/progressions.h"
#include "engine/model/angles.h"
#include "engine/model/chart_record.h"

using namespace host;

namespace {

constexpr double kDayNumberToJulianDay = 2415020.0;

Chart Ana() {
  Person p;
  p.date = CivilDate{21, 3, 1995};
  p.time = ClockTime{14, 30, 0};
  p.zone = -180;
  p.lon = -(46 * 60 + 38);
  p.lat = -(23 * 60 + 33);
  return CastChart(ToBlock(p), Settings{});
}

class SweDirections : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static char path[] = SWE_EPHE_DIR;
    swe_set_ephe_path(path);
  }
  static void TearDownTestSuite() { swe_close(); }
  static double SweSun(double jd) {
    double xx[6];
    char err[256];
    swe_calc_ut(jd + kDayNumberToJulianDay, SE_SUN, SEFLG_SWIEPH | SEFLG_NOGDEFL, xx, err);
    return xx[0];
  }
};

TEST_F(SweDirections, TheSolarArcIsTheProgressedSunsMotionSinceBirth) {
  const Chart natal = Ana();
  Sky sky(SkyOf(natal.settings));
  const double birth = natal.radix.jd;
  for (double age : {-5.0, 0.0, 1.0, 10.0, 30.0, 61.5, 90.0}) {
    SCOPED_TRACE(age);
    const double jd = birth + age * kDaysPerProgressedYear;
    const double arc = DirectionArc(sky, DirectionMethod::kSolarArc, birth, jd);
    const double truth = SignedSeparation(SweSun(birth), SweSun(ProgressedDay(birth, jd)));
    // Each Sun within 0.4' of Swiss Ephemeris with the solar terms; most of it cancels.
    EXPECT_NEAR(arc, truth, 0.8 / 60);
    // About a degree a year.
    EXPECT_NEAR(arc, age, 0.05 * std::fabs(age) + 1e-9);
  }
}

TEST(Directions, TheRatesAreTheirDegreesForEachYearOfLife) {
  const Chart natal = Ana();
  Sky sky(SkyOf(natal.settings));
  const double birth = natal.radix.jd;
  for (double age : {-1.0, 0.0, 0.5, 29.0, 100.0}) {
    const double jd = birth + age * 365.24219;
    EXPECT_NEAR(DirectionArc(sky, DirectionMethod::kNaibod, birth, jd), age * 0.985647359, 1e-6) << age;
    EXPECT_NEAR(DirectionArc(sky, DirectionMethod::kOneDegree, birth, jd), age, 1e-9) << age;
  }
  EXPECT_NEAR(kNaibodDegreesPerYear * 3600, 59 * 60 + 8.33, 0.01);  // 0°59'08.3"
}

TEST(Directions, EveryPointMovesByTheArcExactly) {
  const Chart natal = Ana();
  for (double arc : {0.0, 29.5, 359.9, -12.25}) {
    const std::vector<DirectedPoint> points = DirectedPoints(natal.radix, arc);
    ASSERT_EQ(points.size(), ShownBodies().size() + 2);
    EXPECT_EQ(points[points.size() - 2].body, BODY_ASC);
    EXPECT_EQ(points.back().body, BODY_MC);
    for (const DirectedPoint& p : points) {
      EXPECT_GE(p.lon, 0.0);
      EXPECT_LT(p.lon, 360.0);
      EXPECT_NEAR(SignedSeparation(p.natal, p.lon), std::remainder(arc, 360.0), 1e-9) << p.body;
    }
  }
  // Within the orb; never a point to its own natal place.
  AspectSettings s = AspectSettings::Defaults();
  for (const AspectHit& h : DirectedAspects(natal.radix, 30.0, 1 / 365.0, s, 1.0)) {
    EXPECT_NE(h.a, h.b);
    EXPECT_LE(std::fabs(h.orb), 1.0);
    EXPECT_EQ(h.allowed, 1.0);
  }
}

TEST(Directions, ThePeriodsExactAspectsAreThoseADailyScanFindsWithinADay) {
  const Chart natal = Ana();
  Sky sky(SkyOf(natal.settings));
  const double birth = natal.radix.jd;
  const std::vector<TransitAngle> angles = {{kConjunction, 0}, {kOpposition, 180}, {kSquare, 90},
                                            {kTrine, 120}, {kSextile, 60}};
  const std::vector<AspectPoint> points = CrossAspectPointsOf(natal.radix, true);
  for (DirectionMethod m : {DirectionMethod::kSolarArc, DirectionMethod::kNaibod}) {
    const double from = birth + 20 * 365.25, to = from + 8 * 365.25;
    const std::vector<DirectionEvent> events = FindDirections(sky, m, natal.radix, from, to, angles);
    ASSERT_FALSE(events.empty());
    // Each one is exact: the directed point stands at the exact place at the instant given
    // (far within the day's motion of the arc, a 365th of a degree).
    auto residual = [](double directed, double natal, int angle) {
      double best = 360;
      for (int side : {1, -1}) best = std::min(best, std::fabs(SignedSeparation(natal + side * angle, directed)));
      return best;
    };
    std::map<std::tuple<int, int, int>, int> found;
    for (const DirectionEvent& e : events) {
      EXPECT_GE(e.jd, from);
      EXPECT_LE(e.jd, to);
      double d = 0, n = 0;
      for (const AspectPoint& p : points) {
        if (p.body == e.directed) d = p.lon;
        if (p.body == e.natal) n = p.lon;
      }
      EXPECT_NEAR(DirectionArc(sky, m, birth, e.jd), e.arc, 1e-5);
      EXPECT_LT(residual(d + e.arc, n, e.angle), 1e-5) << e.directed << " " << e.natal << " " << e.angle;
      ++found[{e.directed, e.natal, e.angle}];
    }
    // A scan of the directed points day by day finds the same crossings of the exact places.
    std::map<std::tuple<int, int, int>, int> scanned;
    double prev_arc = DirectionArc(sky, m, birth, from);
    for (double jd = from + 1; jd < to + 1; jd += 1) {
      const double arc = DirectionArc(sky, m, birth, std::min(jd, to));
      for (const AspectPoint& d : points)
        for (const AspectPoint& n : points) {
          if (d.body == n.body) continue;
          for (const TransitAngle& a : angles)
            for (int side : {1, -1}) {
              if (side < 0 && (a.angle == 0 || a.angle == 180)) continue;
              const double s0 = SignedSeparation(n.lon + side * a.angle, d.lon + prev_arc);
              const double s1 = SignedSeparation(n.lon + side * a.angle, d.lon + arc);
              if (s0 < 0 && s1 >= 0) ++scanned[{d.body, n.body, a.angle}];
            }
        }
      prev_arc = arc;
    }
    EXPECT_EQ(found, scanned);
  }
}

}  // namespace
