// SPDX-License-Identifier: MIT
// The sky and the exact transits of a period, against the library's own charts and against
// Swiss Ephemeris, which finds the same crossings on its own positions.
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <cstdio>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "ledrix.h"
#include "orbexa.h"
#include "engine/forecast/progressions.h"
#include "engine/forecast/sky_positions.h"
#include "engine/forecast/transit_search.h"

namespace {

constexpr double kDayNumberToJulianDay = 2415020.0;

int32 SweBody(int body) {
  static const int32 kMap[] = {0, SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER,
                               SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO};
  return kMap[body];
}

double SweLongitude(int body, double jd) {
  double xx[6];
  char err[256];
  swe_calc_ut(jd + kDayNumberToJulianDay, SweBody(body), SEFLG_SWIEPH | SEFLG_NOGDEFL, xx, err);
  return xx[0];
}

double Signed(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// The largest error in longitude of the theory with its solar terms, 2000 to 2040, in
// arcminutes (docs/accuracy.md), with a tenth to spare.
double Envelope(int body) {
  static const double kArcmin[] = {0, 0.35, 1.7, 1.05, 1.4, 4.6, 1.25, 1.2, 1.15, 1.15, 4.5};
  return kArcmin[body] / 60.0;
}

// The same crossings found on Swiss Ephemeris positions, sampled every quarter day and
// bisected to a second.
std::vector<double> SweCrossings(int body, double aim, double from, double to) {
  std::vector<double> out;
  const double step = 0.25;
  double a = from, ga = Signed(SweLongitude(body, a), aim);
  while (a < to) {
    double b = std::min(a + step, to), gb = Signed(SweLongitude(body, b), aim);
    if ((ga < 0) != (gb < 0) && std::fabs(gb - ga) < 90) {
      double lo = a, hi = b, glo = ga;
      while (hi - lo > 1e-5) {
        double mid = 0.5 * (lo + hi), gm = Signed(SweLongitude(body, mid), aim);
        if ((gm < 0) == (glo < 0)) lo = mid, glo = gm;
        else hi = mid;
      }
      out.push_back(0.5 * (lo + hi));
    }
    a = b;
    ga = gb;
  }
  return out;
}

class SweSession : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static char path[] = SWE_EPHE_DIR;
    swe_set_ephe_path(path);
  }
  static void TearDownTestSuite() { swe_close(); }
};

// A natal chart of the example table (Ana, 1995-03-21 14:30 at UTC-03:00, São Paulo).
struct Natal {
  RADIX r;
  DEFAULTS d;
  explicit Natal(bool sidereal = false) {
    std::memset(&r, 0, sizeof r);
    std::memset(&d, 0, sizeof d);
    d.house_system = 8;
    d.sidereal = sidereal ? 1 : 0;
    dtos(r.date_txt, 21, 3, 1995);  // in the table library's date order
    std::strcpy(r.time_txt, "143000");
    std::strcpy(r.zone_txt, "03w00");
    std::strcpy(r.lon_txt, "046w38");
    std::strcpy(r.lat_txt, "23s33");
    calcmap(&r, &d);
  }
};

TEST_F(SweSession, TheSkyIsTheLibrarysChartAtTheSameInstant) {
  for (bool sidereal : {false, true}) {
    Natal n(sidereal);
    host::SkySettings s;
    s.sidereal = sidereal;
    host::Sky sky(s);
    double lon[host::kLastSkyBody + 1];
    double jd = n.r.jd;
    sky.AllLongitudes(jd, lon);
    for (int k = 1; k <= 11; ++k) {
      double expect = n.r.lon[k];
      EXPECT_NEAR(Signed(lon[k], expect), 0.0, 1e-7) << "body " << k << " sidereal " << sidereal;
      EXPECT_NEAR(Signed(sky.Longitude(k, jd), expect), 0.0, 1e-7) << "body " << k;
    }
  }
  Natal n;
  host::Sky sky(host::SkySettings{});
  double jd = n.r.jd;
  double moon_speed = n.r.speed[2], mars_speed = n.r.speed[5];
  EXPECT_NEAR(sky.Speed(2, jd), moon_speed, 1e-7);
  EXPECT_NEAR(sky.Speed(5, jd), mars_speed, 1e-9);
}

TEST_F(SweSession, TheSolarTermsBringTheSunCloserToSwissEphemeris) {
  host::SkySettings with;
  with.solar_terms = true;
  host::Sky plain(host::SkySettings{}), terms(with);
  double worst_plain = 0, worst_terms = 0;
  for (double jd = to_julian(0, 1, 1, 1800); jd < to_julian(0, 1, 1, 2040); jd += 97.3) {
    double truth = SweLongitude(1, jd);
    worst_plain = std::max(worst_plain, std::fabs(Signed(plain.Longitude(1, jd), truth)));
    worst_terms = std::max(worst_terms, std::fabs(Signed(terms.Longitude(1, jd), truth)));
  }
  EXPECT_GT(worst_plain * 60, 0.9);
  EXPECT_LT(worst_terms * 60, 0.4);
}

// The solar return with and without the solar terms against the true return: the instant at
// which Swiss Ephemeris's Sun comes back to its own place at the birth instant.
TEST_F(SweSession, TheSolarTermsBringSolarReturnsCloserToTheTrueOnes) {
  double worst[2] = {0, 0}, sum[2] = {0, 0};
  int n = 0;
  for (int year = 1996; year <= 2040; year += 4, ++n) {
    for (int terms = 0; terms < 2; ++terms) {
      Natal natal;
      if (terms) {
        AngPlanMoon work(&natal.r, &natal.d, 255);
        work.sunpert = 1;
        work.planets_position();
      }
      auto sr = std::make_unique<SolRet>();
      std::memcpy(&sr->radix, &natal.r, sizeof(RADIX));
      sr->defaults = natal.d;
      std::strcpy(sr->radix.zone_txt, "00w00");
      char start[16] = {0}, date[16] = {0}, time[16] = {0};
      dtos(start, 21, 3, static_cast<int16_t>(year));
      sr->start_date = start;
      sr->ret_date = date;
      sr->ret_time = time;
      sr->precess = 0;
      sr->planet_part.sunpert = static_cast<int16_t>(terms);
      sr->solar_ret();
      int16_t d = 0, m = 0, y = 0;
      ASSERT_EQ(stod(date, &d, &m, &y), 3);
      int hh = 0, mm = 0, ss = 0;
      ASSERT_EQ(std::sscanf(time, "%2d%2d%2d", &hh, &mm, &ss), 3);
      double ours = to_julian(hh + mm / 60.0 + ss / 3600.0, d, m, y);
      double aim = SweLongitude(1, natal.r.jd);
      std::vector<double> truth = SweCrossings(1, aim, ours - 1, ours + 1);
      ASSERT_EQ(truth.size(), 1u) << year;
      double minutes = std::fabs(ours - truth[0]) * 1440;
      worst[terms] = std::max(worst[terms], minutes);
      sum[terms] += minutes;
    }
  }
  std::printf("solar returns 1996-2040, minutes from the true return: without the solar terms "
              "%.1f on average, %.1f at worst; with them %.1f, %.1f\n",
              sum[0] / n, worst[0], sum[1] / n, worst[1]);
  EXPECT_LT(worst[1], worst[0] / 2);
  EXPECT_LT(sum[1], sum[0] / 2);
}

struct Key {
  int body, point, angle, side;
  bool operator<(const Key& o) const {
    return std::tie(body, point, angle, side) < std::tie(o.body, o.point, o.angle, o.side);
  }
};

TEST_F(SweSession, AYearOfTransitsMatchesTheCrossingsOfSwissEphemeris) {
  Natal n;
  host::SkySettings settings;
  settings.solar_terms = true;
  host::Sky sky(settings);
  host::TransitQuery q;
  q.from_jd = to_julian(3, 1, 1, 2025);
  q.to_jd = to_julian(3, 1, 1, 2026);
  for (int k = 1; k <= 10; ++k) q.bodies.push_back(k);
  // Targets: the natal Sun, Moon, Mars, Saturn and the ascendant; the major aspects.
  for (int p : {1, 2, 5, 7, 13}) {
    double lon = n.r.lon[p];
    q.targets.push_back({p, lon});
  }
  const int angles[] = {0, 180, 120, 90, 60};
  for (int i = 0; i < 5; ++i) q.angles.push_back({i, angles[i]});
  std::vector<host::TransitEvent> events = host::FindTransits(sky, q);
  ASSERT_GT(events.size(), 300u);
  EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                             [](const auto& a, const auto& b) { return a.jd < b.jd; }));

  // Each of ours: Swiss Ephemeris puts the body there within the theory's accuracy of the aim,
  // and finds a crossing of the same aim within the time that error takes at the body's speed.
  std::map<Key, std::vector<double>> ours;
  for (const host::TransitEvent& e : events) {
    ASSERT_GE(e.jd, q.from_jd);
    ASSERT_LE(e.jd, q.to_jd);
    double target = 0;
    for (const auto& t : q.targets)
      if (t.point == e.point) target = t.lon;
    int side = std::fabs(Signed(e.body_lon, target + e.angle)) < 1e-3 ? 0 : 1;
    double aim = target + (side == 0 ? e.angle : -e.angle);
    EXPECT_NEAR(Signed(e.body_lon, aim), 0.0, 1e-5) << "not exact";
    EXPECT_LE(std::fabs(Signed(SweLongitude(e.body, e.jd), aim)), Envelope(e.body))
        << "body " << e.body << " point " << e.point << " angle " << e.angle << " jd " << e.jd;
    ours[{e.body, e.point, e.angle, side}].push_back(e.jd);
  }
  int compared = 0, near_station = 0;
  for (const auto& t : q.targets) {
    for (int angle : angles) {
      for (int side = 0; side < ((angle == 0 || angle == 180) ? 1 : 2); ++side) {
        double aim = t.lon + (side == 0 ? angle : -angle);
        for (int body = 1; body <= 10; ++body) {
          std::vector<double> swe = SweCrossings(body, aim, q.from_jd, q.to_jd);
          std::vector<double> mine = ours[{body, t.point, angle, side}];
          if (swe.size() != mine.size()) {
            // Only where the body is about to turn can the theory's error of a minute of arc
            // add or take away a crossing.
            double speed = std::fabs(sky.Speed(body, swe.empty() ? mine[0] : swe[0]));
            EXPECT_LT(speed, 0.05) << "body " << body << " point " << t.point << " angle "
                                   << angle << ": " << mine.size() << " ours, " << swe.size()
                                   << " theirs";
            ++near_station;
            continue;
          }
          for (size_t i = 0; i < swe.size(); ++i) {
            double speed = std::fabs(sky.Speed(body, mine[i]));
            double allowed = Envelope(body) / std::max(speed, 1e-3) + 1.0 / 1440;
            EXPECT_LE(std::fabs(mine[i] - swe[i]), allowed)
                << "body " << body << " point " << t.point << " angle " << angle;
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 300);
  EXPECT_LE(near_station, 3);
}

TEST(TransitSearch, ATargetOnTheFirstInstantAndAnEmptyPeriod) {
  host::Sky sky(host::SkySettings{});
  double jd = to_julian(0, 1, 6, 2030);
  host::TransitQuery q;
  q.from_jd = jd;
  q.to_jd = jd + 2;
  q.bodies = {1};
  q.targets = {{1, sky.Longitude(1, jd)}};
  q.angles = {{0, 0}};
  std::vector<host::TransitEvent> e = host::FindTransits(sky, q);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NEAR(e[0].jd, jd, 1e-5);
  q.to_jd = q.from_jd - 1;  // ends before it starts
  EXPECT_TRUE(host::FindTransits(sky, q).empty());
}

TEST_F(SweSession, TheProgressedDayAndItsSunMatchSwissEphemeris) {
  Natal n;
  double birth = n.r.jd;
  // Thirty years of life are thirty days (and a little) of progressed time.
  double date = birth + 30 * host::kDaysPerProgressedYear;
  double progressed = host::ProgressedDay(birth, date);
  EXPECT_NEAR(progressed - birth, 30.0, 1e-9);
  EXPECT_NEAR(host::ProgressedDay(birth, birth), birth, 0);
  // The progressed Sun stands where Swiss Ephemeris has the Sun on that day.
  host::SkySettings s;
  s.solar_terms = true;
  host::Sky sky(s);
  EXPECT_LE(std::fabs(Signed(sky.Longitude(1, progressed), SweLongitude(1, progressed))),
            Envelope(1));
  // And it has moved about a degree a year: 29 to 31 degrees in March.
  double moved = Signed(sky.Longitude(1, progressed), n.r.lon[1]);
  EXPECT_GT(moved, 29.0);
  EXPECT_LT(moved, 31.0);
}

TEST(Progressions, TheAnglesMoveByTheSolarArcInRightAscension) {
  Natal n;
  // The chart of the progressed day at the birth place.
  RADIX p = n.r;
  DEFAULTS d = n.d;
  dtos(p.date_txt, 20, 4, 1995);
  calcmap(&p, &d);
  double natal_ramc = n.r.ramc;
  double arc = host::ProgressAngles(n.r, &p, &d);
  EXPECT_GT(arc, 25.0);
  EXPECT_LT(arc, 35.0);
  double ramc = p.ramc;
  EXPECT_NEAR(std::remainder(ramc - natal_ramc - arc * M_PI / 180, 2 * M_PI), 0, 1e-12);
  // The angles follow the library's own from that sidereal time.
  RADIX check = p;
  Angles angles(&check, &d);
  angles.ascendant();
  angles.midheaven();
  double asc = p.asc, mc = p.mc, casc = check.asc, cmc = check.mc;
  EXPECT_EQ(asc, casc);
  EXPECT_EQ(mc, cmc);
  double l13 = p.lon[13], c1 = p.cusp[1];
  EXPECT_EQ(l13, asc);
  EXPECT_NEAR(Signed(c1, asc), 0, 1e-9);
}

}  // namespace
