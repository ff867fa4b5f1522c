// SPDX-License-Identifier: MIT
// The aspects: each kind at exact, in orb and out of orb, applying and separating, across 0
// degrees, to the angles; the orbs of the body classes; the settings file and its errors.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/chart/aspects.h"
#include "engine/model/angles.h"
#include "engine/text/errors.h"
#include "engine/chart/settings.h"

using namespace host;

namespace {

constexpr int kSun = 1, kMoon = 2, kMercury = 3, kMars = 5, kSaturn = 7, kPluto = 10, kNode = 11,
              kAsc = 13, kMc = 14;

TEST(Aspects, EachKindExactInOrbAndOutOfOrb) {
  const AspectSettings s = AspectSettings::Defaults();
  for (int k = 0; k < kAspectKinds; ++k) {
    SCOPED_TRACE(Aspect(k).key);
    const double angle = Aspect(k).angle, orb = s.orb[k];  // Mercury and Mars: factor 1
    EXPECT_EQ(s.OrbFor(k, kMercury, kMars), orb);
    struct Case {
      double offset;
      bool found;
    };
    // Just inside the orb on either side, exact, and just outside. (Not outside for the
    // conjunction's and the opposition's far side: that side folds back onto the near one.)
    for (Case c : {Case{0, true}, Case{orb - 0.01, true}, Case{-(orb - 0.01), true},
                   Case{orb + 0.01, false}}) {
      SCOPED_TRACE(c.offset);
      if (angle + c.offset > 180 || angle + c.offset < 0) continue;
      // Placed both ways round and across 0 degrees of the zodiac.
      for (double base : {10.0, 355.0}) {
        AspectPoint a{kMercury, base, 1.0}, b{kMars, base + angle + c.offset, 0.5};
        auto hit = AspectBetween(a, b, s);
        auto back = AspectBetween(b, a, s);
        ASSERT_EQ(hit.has_value(), c.found);
        ASSERT_EQ(back.has_value(), c.found);
        if (!c.found) continue;
        EXPECT_EQ(hit->kind, k);
        EXPECT_STREQ(hit->name, Aspect(k).key);
        EXPECT_NEAR(hit->orb, c.offset, 1e-9);
        EXPECT_NEAR(back->orb, c.offset, 1e-9);
        EXPECT_EQ(hit->allowed, orb);
      }
    }
  }
}

TEST(Aspects, ApplyingAndSeparatingFromTheDailyMotions) {
  const AspectSettings s = AspectSettings::Defaults();
  struct Case {
    double lon_a, speed_a, lon_b, speed_b;
    int kind;
    bool applying;
  };
  const Case cases[] = {
      // The Moon 2 degrees behind the Sun, gaining on it: applying; 2 degrees past: separating.
      {98, 13, 100, 1, kConjunction, true},
      {102, 13, 100, 1, kConjunction, false},
      // Across 0 degrees: the Moon at 359, the Sun at 1.
      {359, 13, 1, 1, kConjunction, true},
      {1, 13, 359, 1, kConjunction, false},
      // A retrograde body backing into the aspect from beyond it, and out of it.
      {10, 0, 102, -0.5, kSquare, true},
      {10, 0, 98, -0.5, kSquare, false},
      // Opposition short of 180 widening towards it: applying; past it: separating.
      {0, -1, 178, 1, kOpposition, true},
      {0, 1, 182, -1, kOpposition, true},
      {0, 1, 178, -1, kOpposition, false},
      // Neither moves: not applying.
      {0, 0, 120.5, 0, kTrine, false},
      // Exact: not applying.
      {0, 1, 60, 0, kSextile, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon_a << " " << c.lon_b);
    auto hit = AspectBetween({kMoon, c.lon_a, c.speed_a}, {kSaturn, c.lon_b, c.speed_b}, s);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->kind, c.kind);
    EXPECT_EQ(hit->applying, c.applying);
  }
}

TEST(Aspects, OrbsOfTheBodyClassesAndTheAngles) {
  AspectSettings s = AspectSettings::Defaults();
  // The larger factor of the pair: a luminary widens the conjunction to 10 degrees.
  EXPECT_DOUBLE_EQ(s.OrbFor(kConjunction, kSun, kPluto), 10.0);
  EXPECT_DOUBLE_EQ(s.OrbFor(kConjunction, kPluto, kSun), 10.0);
  EXPECT_TRUE(AspectBetween({kSun, 0, 1}, {kPluto, 9.5, 0}, s));
  EXPECT_FALSE(AspectBetween({kMercury, 0, 1}, {kPluto, 9.5, 0}, s));
  s.factor[kClassAngles] = 0.5;
  s.factor[kClassPersonal] = 0.25;
  EXPECT_DOUBLE_EQ(s.OrbFor(kSquare, kMercury, kAsc), 3.5);
  // The angles: found in one chart, but not with each other.
  std::vector<AspectPoint> points = {{kMars, 100, 0.6}, {kAsc, 10, 0}, {kMc, 280, 0}};
  auto hits = FindAspects(points, AspectSettings::Defaults());
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].a, kMars);
  EXPECT_EQ(hits[0].b, kAsc);
  EXPECT_EQ(hits[0].kind, kSquare);
  EXPECT_EQ(hits[1].b, kMc);
  EXPECT_EQ(hits[1].kind, kOpposition);
  // Between two charts every pair counts, the angles with each other too.
  auto cross = FindCrossAspects({{kAsc, 10, 0}}, {{kMc, 100.5, 0}, {kNode, 200, 0}},
                                AspectSettings::Defaults());
  ASSERT_EQ(cross.size(), 1u);
  EXPECT_EQ(cross[0].a, kAsc);
  EXPECT_EQ(cross[0].b, kMc);
  EXPECT_EQ(cross[0].kind, kSquare);
}

TEST(Aspects, ClosestKindWinsAndDisabledKindsAreNotFound) {
  AspectSettings s = AspectSettings::Defaults();
  s.orb[kSextile] = 12;  // 69 degrees: sextile +9, quintile -3 out of its 1.5; then widen it
  s.orb[kQuintile] = 5;
  auto hit = AspectBetween({kMercury, 0, 0}, {kMars, 69, 0}, s);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->kind, kQuintile);
  s.enabled[kQuintile] = false;
  hit = AspectBetween({kMercury, 0, 0}, {kMars, 69, 0}, s);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->kind, kSextile);
  SelectAspects("major", "--aspects", &s);
  EXPECT_FALSE(AspectBetween({kMercury, 0, 0}, {kMars, 30.5, 0}, s));
  SelectAspects("semi-sextile, trine", "--aspects", &s);
  EXPECT_TRUE(AspectBetween({kMercury, 0, 0}, {kMars, 30.5, 0}, s));
  EXPECT_FALSE(AspectBetween({kMercury, 0, 0}, {kMars, 0.5, 0}, s));
}

TEST(Aspects, SignedSeparationCrossesZeroAtTheAspects) {
  EXPECT_DOUBLE_EQ(SignedSeparation(350, 20), 30);
  EXPECT_DOUBLE_EQ(SignedSeparation(20, 350), -30);
  EXPECT_DOUBLE_EQ(SignedSeparation(0, 180), 180);
  EXPECT_DOUBLE_EQ(Separation(20, 350), 30);
  EXPECT_DOUBLE_EQ(Separation(-10, 530), 180);
}

TEST(Settings, FileSetsOrbsFactorsAndKinds) {
  HostSettings h = ParseSettings(
      "# my orbs\n[Orbs]\ntrine = 6\n  Quintile=2.5 \n\n[classes]\nluminaries = 1.5\n"
      "; only these\n[aspects]\nuse = trine, quintile\n",
      "settings.ini");
  const AspectSettings& a = h.aspects;
  EXPECT_EQ(a.orb[kTrine], 6);
  EXPECT_EQ(a.orb[kQuintile], 2.5);
  EXPECT_EQ(a.orb[kSquare], 7);  // untouched: the default
  EXPECT_EQ(a.factor[kClassLuminaries], 1.5);
  for (int k = 0; k < kAspectKinds; ++k) EXPECT_EQ(a.enabled[k], k == kTrine || k == kQuintile);
  EXPECT_EQ(ParseSettings("", "x").aspects.orb, AspectSettings::Defaults().orb);
  // As a text editor on another system may save it: a byte-order mark and CR LF line ends.
  EXPECT_EQ(ParseSettings("\xEF\xBB\xBF[orbs]\r\nsquare = 5\r\n", "x").aspects.orb[kSquare], 5);
}

TEST(Settings, BadFileNamesLineFieldAndValue) {
  struct Case {
    const char* text;
    const char* message;  // a part of the error
  };
  const Case cases[] = {
      {"[orbs]\ntrine = seven\n", "settings.ini line 2: [orbs] trine: 'seven' is not an orb"},
      {"[orbs]\ntrine = 31\n", "'31' is not an orb in degrees from 0 to 30"},
      {"[orbs]\ntrine = -1\n", "'-1'"},
      {"[orbs]\ntrine = nan\n", "'nan'"},
      {"[orbs]\ntrine =\n", "'' is not an orb"},
      {"[orbs]\ntrine\n", "line 2: 'trine' is not a 'name = value' line"},
      {"[orbs]\nsemisextile = 2\n", "[orbs] semisextile: not an aspect"},
      {"[classes]\nplanets = 1\n", "[classes] planets: not a body class"},
      {"[classes]\nouter = 4\n", "'4' is not a factor from 0 to 3"},
      {"[aspects]\nuse = trines\n", "[aspects] use: 'trines' is not an aspect"},
      {"[aspects]\nuse = ,\n", "use: '' is not an aspect"},
      {"[aspects]\nshow = all\n", "[aspects] show: unknown name"},
      {"[colours]\n", "line 1: unknown section [colours]"},
      {"[orbs\n", "is not a [section] line"},
      {"trine = 6\n", "comes before any [section]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseSettings(c.text, "settings.ini");
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
