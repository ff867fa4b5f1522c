// The arithmetic of the techniques on their definitions: midpoints across 0 degrees and the
// dials, harmonics at the ends of the circle, profections at birthdays and leap days, the lots
// by day and by night.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/chart/chart_cast.h"
#include "engine/model/angles.h"
#include "engine/model/chart_record.h"
#include "engine/techniques/harmonics.h"
#include "engine/techniques/lots.h"
#include "engine/techniques/midpoints.h"
#include "engine/techniques/profections.h"

using namespace host;

namespace {

TEST(Midpoints, TheNearerMidpointAcrossZeroAndOnTheDials) {
  struct Case {
    double a, b, mid;
  };
  const Case cases[] = {
      {10, 20, 15},      {20, 10, 15},       {350, 10, 0},      {10, 350, 0},
      {355, 15, 5},      {340, 350, 345},    {0, 180, 90},      {180, 0, 270},
      {359.99, 0.01, 0}, {100, 280.02, 10.01}, {100, 279.98, 189.99}, {-10, 370, 0},     {90, 90, 90},
  };
  for (const Case& c : cases) {
    const double m = NearerMidpoint(c.a, c.b);
    EXPECT_NEAR(SignedSeparation(c.mid, m), 0.0, 1e-9) << c.a << " " << c.b;
    EXPECT_GE(m, 0.0);
    EXPECT_LT(m, 360.0);
    // Halfway: as far from the one as from the other.
    EXPECT_NEAR(Separation(m, c.a), Separation(m, c.b), 1e-9);
  }
  EXPECT_DOUBLE_EQ(OnDial(95, 90), 5);
  EXPECT_DOUBLE_EQ(OnDial(359.5, 90), 89.5);
  EXPECT_DOUBLE_EQ(OnDial(-10, 45), 35);
  EXPECT_DOUBLE_EQ(OnDial(360, 90), 0);
}

TEST(Harmonics, EveryLongitudeTimesNModulo360) {
  struct Case {
    double lon;
    int n;
    double expect;
  };
  const Case cases[] = {
      {0, 1, 0},         {0, 7, 0},           {0, 360, 0},          {180, 2, 0},
      {180, 3, 180},     {180, 360, 0},       {359.99, 1, 359.99},  {359.99, 2, 359.98},
      {359.99, 100, 359}, {359.99, 360, 356.4}, {90.5, 4, 2},        {10, 36, 0},
  };
  for (const Case& c : cases) {
    const double h = HarmonicLongitude(c.lon, c.n);
    EXPECT_NEAR(SignedSeparation(c.expect, h), 0.0, 1e-7) << c.lon << " x " << c.n;
    EXPECT_GE(h, 0.0);
    EXPECT_LT(h, 360.0);
  }
  Person p;
  p.date = CivilDate{21, 3, 1995};
  p.time = ClockTime{14, 30, 0};
  p.zone = -180;
  p.lon = -2798;
  p.lat = -1413;
  const Chart natal = CastChart(ToBlock(p), Settings{});
  Chart h = natal;
  MakeHarmonic(&h.radix, 9);
  for (int k = 1; k <= 15; ++k) {
    const double a = natal.radix.lon[k], b = h.radix.lon[k];
    EXPECT_NEAR(SignedSeparation(HarmonicLongitude(a, 9), b), 0.0, 1e-9) << k;
  }
  const double asc = h.radix.asc, cusp1 = h.radix.cusp[1], cusp4 = h.radix.cusp[4];
  EXPECT_EQ(cusp1, asc);
  EXPECT_NEAR(SignedSeparation(asc + 90, cusp4), 0.0, 1e-9);
  Chart same = natal;
  MakeHarmonic(&same.radix, 1);
  EXPECT_EQ(std::memcmp(&same.radix, &natal.radix, sizeof(RADIX)), 0);
}

TEST(Profections, TheSignMovesOnAtBirthdaysAndEachMonth) {
  const double asc = 112.9;  // Cancer
  const CivilDate birth{21, 3, 1995};
  struct Case {
    CivilDate date;
    int age, month, annual_sign, annual_house, ruler, monthly_sign;
  };
  const Case cases[] = {
      {{21, 3, 1995}, 0, 0, 3, 1, 2, 3},    // at birth: the ascendant's own sign, the Moon
      {{20, 3, 1996}, 0, 11, 3, 1, 2, 2},   // the day before the first birthday
      {{21, 3, 1996}, 1, 0, 4, 2, 1, 4},    // the first birthday: Leo, the Sun
      {{21, 3, 2007}, 12, 0, 3, 1, 2, 3},   // twelve years on: round again
      {{1, 6, 2025}, 30, 2, 9, 7, 7, 11},   // Capricorn, Saturn; the month of Pisces
      {{20, 4, 2025}, 30, 0, 9, 7, 7, 9},
      {{21, 4, 2025}, 30, 1, 9, 7, 7, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day);
    const Profection p = Profect(asc, birth, c.date);
    EXPECT_EQ(p.age, c.age);
    EXPECT_EQ(p.month, c.month);
    EXPECT_EQ(p.annual.sign, c.annual_sign);
    EXPECT_EQ(p.annual.house, c.annual_house);
    EXPECT_EQ(p.annual.ruler, c.ruler);
    EXPECT_EQ(p.monthly.sign, c.monthly_sign);
    EXPECT_EQ(p.monthly.ruler, TraditionalRuler(c.monthly_sign));
  }
  // Born on 29 February: the birthday is 28 February in a common year, 29 in a leap year; the
  // months turn on the 29th, or the last day of a shorter month.
  const CivilDate leap{29, 2, 2000};
  struct LeapCase {
    CivilDate date;
    int age, month;
    CivilDate year_from, month_from;
  };
  const LeapCase leaps[] = {
      {{27, 2, 2001}, 0, 11, {29, 2, 2000}, {29, 1, 2001}},
      {{28, 2, 2001}, 1, 0, {28, 2, 2001}, {28, 2, 2001}},
      {{28, 2, 2004}, 3, 11, {28, 2, 2003}, {29, 1, 2004}},
      {{29, 2, 2004}, 4, 0, {29, 2, 2004}, {29, 2, 2004}},
      {{29, 3, 2004}, 4, 1, {29, 2, 2004}, {29, 3, 2004}},
      {{31, 12, 2004}, 4, 10, {29, 2, 2004}, {29, 12, 2004}},
  };
  for (const LeapCase& c : leaps) {
    SCOPED_TRACE(testing::Message() << c.date.year << "-" << c.date.month << "-" << c.date.day);
    const Profection p = Profect(asc, leap, c.date);
    EXPECT_EQ(p.age, c.age);
    EXPECT_EQ(p.month, c.month);
    EXPECT_EQ(p.annual.from.day, c.year_from.day);
    EXPECT_EQ(p.annual.from.month, c.year_from.month);
    EXPECT_EQ(p.annual.from.year, c.year_from.year);
    EXPECT_EQ(p.monthly.from.day, c.month_from.day);
    EXPECT_EQ(p.monthly.from.month, c.month_from.month);
  }
}

TEST(Lots, DayAndNightFormulasFollowTheSunAboveOrBelowTheHorizon) {
  RADIX r;
  std::memset(&r, 0, sizeof r);
  r.asc = 100;
  r.lon[1] = 40;   // Sun
  r.lon[2] = 200;  // Moon
  r.lon[3] = 30;   // Mercury
  r.lon[4] = 70;   // Venus
  r.lon[5] = 310;  // Mars
  r.lon[6] = 150;  // Jupiter
  r.lon[7] = 250;  // Saturn
  // The Sun 60 degrees before the ascendant: above the horizon, a day chart.
  ASSERT_TRUE(IsDayChart(r));
  auto lon = [](const std::vector<Lot>& lots, const char* key) {
    for (const Lot& l : lots)
      if (std::strcmp(l.key, key) == 0) return l.lon;
    return -1.0;
  };
  std::vector<Lot> day = Lots(r);
  const double fortune = modcircle(100 + 200 - 40), spirit = modcircle(100 + 40 - 200);
  EXPECT_DOUBLE_EQ(lon(day, "fortune"), fortune);
  EXPECT_DOUBLE_EQ(lon(day, "spirit"), spirit);
  EXPECT_DOUBLE_EQ(lon(day, "eros"), modcircle(100 + 70 - spirit));
  EXPECT_DOUBLE_EQ(lon(day, "necessity"), modcircle(100 + fortune - 30));
  EXPECT_DOUBLE_EQ(lon(day, "courage"), modcircle(100 + fortune - 310));
  EXPECT_DOUBLE_EQ(lon(day, "victory"), modcircle(100 + 150 - spirit));
  EXPECT_DOUBLE_EQ(lon(day, "nemesis"), modcircle(100 + fortune - 250));
  EXPECT_DOUBLE_EQ(lon(day, "marriage"), modcircle(100 + 70 - 250));
  // The Sun just risen, and just below the ascendant: day, then night with every formula
  // reversed (Fortune by night is the day's Spirit).
  r.lon[1] = 99.99;
  EXPECT_TRUE(IsDayChart(r));
  r.lon[1] = 100.0;
  EXPECT_FALSE(IsDayChart(r));
  r.lon[1] = 100.01;
  EXPECT_FALSE(IsDayChart(r));
  r.lon[1] = 279.99;
  EXPECT_FALSE(IsDayChart(r));
  r.lon[1] = 280.0;
  EXPECT_TRUE(IsDayChart(r));
  r.lon[1] = 140;
  std::vector<Lot> night = Lots(r);
  const double nf = modcircle(100 + 140 - 200), ns = modcircle(100 + 200 - 140);
  EXPECT_DOUBLE_EQ(lon(night, "fortune"), nf);
  EXPECT_DOUBLE_EQ(lon(night, "spirit"), ns);
  EXPECT_DOUBLE_EQ(lon(night, "eros"), modcircle(100 + ns - 70));
  EXPECT_DOUBLE_EQ(lon(night, "nemesis"), modcircle(100 + 250 - nf));
  EXPECT_DOUBLE_EQ(lon(night, "marriage"), modcircle(100 + 250 - 70));
  EXPECT_EQ(night[0].formula, "Asc + Sun - Moon");
}

}  // namespace
