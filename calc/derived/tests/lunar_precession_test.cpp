// SPDX-License-Identifier: MIT
// The lunar return with the precession correction: the return written is the first crossing at
// or after 0h UT of the start date of the target actually used (the natal Moon moved by the
// precession since birth), and wherever the search without that check already found it the
// bytes are those it wrote. The search as it stood before the check is kept here as a literal
// twin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "derived_internal.h"
#include "ephemeris/lunar_theory.h"
#include "houses/frame_of_date.h"
#include "return_fixture.h"

using namespace charttest;
using orbexa::derived::Crossing;

namespace {

// ---- The literal twin: the lunar return before the check of the moved target. ------------

namespace twin {

constexpr int kScanDays = 31;
constexpr double kBracketStep = 0.25;
constexpr int kBracketSteps = 4 * 32;
constexpr double kSameCrossing = 0.01;
constexpr double kBeforeStart = 1e-5;

double moon_at(double jd, const DEFAULTS& settings) {
  const double t = orbexa::houses::julian_centuries(jd);
  const double offset =
      settings.sidereal != 0
          ? orbexa::houses::sidereal_offset(t, orbexa::houses::mean_node(t))
          : 0.0;
  orbexa::ephemeris::MoonAndNode at, unused;
  orbexa::ephemeris::moon_and_node(jd, jd, offset, settings.mean_node, at, unused);
  return at.moon;
}

double ahead(double target, double moon) { return modcircle(target - moon); }

bool first_crossing(double start, double target, const DEFAULTS& settings, double* from,
                    double* to) {
  double t = start, gap = ahead(target, moon_at(start, settings));
  if (gap == 0) {
    *from = *to = start;
    return true;
  }
  for (int n = 0; n < kBracketSteps; ++n) {
    const double next = t + kBracketStep;
    const double next_gap = ahead(target, moon_at(next, settings));
    if (!(next_gap <= gap)) {
      *from = t;
      *to = next;
      return std::isfinite(next_gap);
    }
    t = next;
    gap = next_gap;
  }
  return false;
}

void lunar_ret(LunRet& o) {
  RADIX& radix = o.radix;
  double target = 0;
  double birth_vernal = 0;
  o.sid_prec(0, &target, &birth_vernal);
  const double natal_moon = o.new_moon();

  int16_t day = 0, month = 0, year = 0;
  stod(o.start_date, &day, &month, &year);
  radix.jd = to_julian(0, day, month, year);
  const double start_instant = radix.jd;

  const double zone = orbexa::texts::read_zone(radix.zone_txt);
  radix.zone = zone;

  radix.jd = radix.jd - 0.5;
  for (int n = 0; n < kScanDays; ++n) {
    const double t = radix.jd + 0.5;
    const double mean = modcircle(13.1763965 * t + 270.4341639);
    const double d = natal_moon - mean;
    bool ahead;
    double gap;
    if (d > 0 && d < 180) {
      ahead = true;
      gap = d;
    } else if (d > -180 && d <= 0) {
      ahead = false;
      gap = -d;
    } else {
      ahead = d < 0;
      gap = 360 - std::fabs(d);
    }
    radix.jd = radix.jd + 1;
    if (ahead && gap < 16) break;
  }

  target = natal_moon;
  auto evaluate = [&](double jd) {
    radix.jd = jd;
    return o.new_moon();
  };
  const double searched = orbexa::derived::searchable_target(target);
  const double start = orbexa::derived::wrap_adjustment(radix.jd, target, 0.25, evaluate);
  Crossing c = orbexa::derived::crossing_search(start, searched, 0.5, 0.125, evaluate);

  double from = 0, to = 0;
  if (first_crossing(start_instant, target, *o.angles_part.defaults, &from, &to)) {
    const double found =
        c.v + (orbexa::derived::crossing_fraction(c, target) - 1) * c.step;
    const bool same = c.found && found >= start_instant - kBeforeStart &&
                      found >= from - kSameCrossing && found <= to + kSameCrossing;
    if (!same) {
      const double again = orbexa::derived::wrap_adjustment(from, target, 0.25, evaluate);
      c = orbexa::derived::crossing_search(again, searched, 0.5, 0.125, evaluate);
    }
  }

  double return_vernal = 0;
  o.sid_prec(birth_vernal, &target, &return_vernal);
  orbexa::derived::write_return(&radix, c, target, zone, o.ret_date, o.ret_time);
}

}  // namespace twin

// ---- Helpers. ------------------------------------------------------------------------------

// Our Moon at day number jd, with the sidereal offset of that instant when asked.
double MoonAt(double jd, bool sidereal) {
  RADIX r;
  std::memset(&r, 0, sizeof r);
  r.jd = jd;
  DEFAULTS d = Settings(sidereal ? 1 : 0);
  Angles(&r, &d).ramc();
  MoonPos(&r, &d).calc_moon();
  return r.lon[BODY_MOON];
}

double Ahead(double target, double moon) { return std::fmod(target - moon + 720.0, 360.0); }

// The written instant (UT) is a crossing of `target` (the Moon behind it half a minute before,
// past it half a minute after: the linear interpolation leaves some seconds and the texts
// keep whole seconds), not before the start by more than that, and the Moon, stepped from the
// start in quarter days, does not pass the target before it.
testing::AssertionResult IsFirstCrossing(double start, double written, double target,
                                         bool sidereal) {
  constexpr double kHalfMinute = 30.0 / 86400;
  if (written < start - kHalfMinute)
    return testing::AssertionFailure() << "written " << (start - written) * 86400
                                       << " s before the start";
  const double before = Ahead(target, MoonAt(written - kHalfMinute, sidereal));
  const double past = Ahead(target, MoonAt(written + kHalfMinute, sidereal));
  if (!(before < 0.1 && past > 359.9))
    return testing::AssertionFailure() << "no crossing at the written instant: " << before
                                       << " " << past;
  double gap = Ahead(target, MoonAt(start, sidereal));
  for (double t = start + 0.25; t < written - kHalfMinute; t += 0.25) {
    const double next = Ahead(target, MoonAt(t, sidereal));
    if (next > gap)
      return testing::AssertionFailure() << "crossed " << (written - t) << " days earlier";
    gap = next;
  }
  return testing::AssertionSuccess();
}

bool SameBytes(const LunarReturn& a, const LunarReturn& b) {
  return std::memcmp(a.date, b.date, sizeof a.date) == 0 &&
         std::memcmp(a.time, b.time, sizeof a.time) == 0 &&
         std::memcmp(&a.object.radix, &b.object.radix, sizeof a.object.radix) == 0;
}

}  // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRandomCases = 1500;
#else
constexpr int kRandomCases = 20000;
#endif

// Random births, starts (some before birth, where the moved target lies behind the natal Moon),
// zones, tropical and sidereal, mean and true node, precess 0, 1 and 2. Wherever the twin's
// return is the first crossing of its target at or after the start, the return is the same to
// the byte, record included; where they differ, the twin's is not that crossing and ours is.
TEST(LunarReturnPrecession, SameBytesWhereverTheSearchFoundTheFirstCrossing) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> birth(-20000, 60000), after(-3000, 20000);
  std::uniform_int_distribution<int> zone(-12, 12), quarter(0, 3), coin(0, 1);
  const int16_t kPrecess[] = {0, 1, 1, 2};
  int differ = 0, precessed = 0;
  for (int n = 0; n < kRandomCases; ++n) {
    const bool sidereal = quarter(rng) == 0;
    DEFAULTS d = Settings(sidereal ? 1 : 0);
    d.mean_node = static_cast<unsigned char>(coin(rng));
    const int16_t p = kPrecess[quarter(rng)];
    const int z = zone(rng);
    char zone_txt[32];
    std::snprintf(zone_txt, sizeof zone_txt, "%02d%c%02d", std::abs(z), z < 0 ? 'e' : 'w',
                  15 * quarter(rng));
    const double natal_jd = birth(rng);
    const RADIX natal = NatalAt(natal_jd, zone_txt);
    double h;
    int16_t sd, sm, sy;
    from_julian(natal_jd + after(rng), &h, &sd, &sm, &sy);
    const std::string start_txt = DateText(sd, sm, sy);
    LunarReturn ours(natal, d, start_txt, zone_txt, p);
    LunarReturn present(natal, d, start_txt, zone_txt, p);
    ours.run();
    twin::lunar_ret(present.object);
    SCOPED_TRACE(testing::Message() << "birth " << natal_jd << " start " << start_txt
                                    << " zone " << zone_txt << " sidereal " << sidereal
                                    << " precess " << p << " -> " << ours.date << " "
                                    << ours.time << ", before " << present.date << " "
                                    << present.time);
    ASSERT_EQ(std::strlen(ours.time), 6u);
    const double start = to_julian(0, sd, sm, sy);
    const double natal_moon = MoonAt(natal_jd, sidereal);
    precessed += p == 1;
    ASSERT_TRUE(IsFirstCrossing(start, ours.instant(),
                                UsedTarget(ours, natal_moon, V(natal.tcent)), sidereal));
    if (SameBytes(ours, present)) continue;
    ++differ;
    ASSERT_EQ(p, 1);
    ASSERT_FALSE(IsFirstCrossing(start, present.instant(),
                                 UsedTarget(present, natal_moon, V(natal.tcent)), sidereal));
  }
  std::printf("%d of %d precessed returns mended\n", differ, precessed);
  EXPECT_GT(differ, 0);
}

}  // namespace

namespace {

// The birth instant near `guess` whose Moon, moved by the precession from then to `goal` (as
// the return applies it), stands where the Moon stands at `goal`: the moved target is crossed
// at `goal` (Newton's method on the circular difference).
double BirthCrossedAt(double goal, double guess, bool sidereal) {
  const double moon = MoonAt(goal, sidereal);
  const double vernal = VernalAt(orbexa::houses::julian_centuries(goal));
  double b = guess;
  for (int i = 0; i < 60; ++i) {
    const double moved = MoonAt(b, sidereal) + VernalAt(b / 36525) - vernal;
    const double d = CircleDiff(moved, moon);
    if (std::fabs(d) < 1e-11) break;
    b -= d / 13.2;
  }
  return b;
}

// The moved target crossed just after and just before 0h UT of the start date, a birth 50
// years earlier (the target moved ahead by about 0.7 degrees, 1.3 hours of the Moon) and 40
// years later (behind by about 0.56 degrees): after the start, that crossing is the return;
// before it, the next month's, never the one before the start. Where the target moved ahead
// and is crossed within its shift after the start, the previous search took the next month's;
// where it moved behind and was crossed within its shift before the start, the previous
// search wrote that crossing.
TEST(LunarReturnPrecession, MovedTargetCrossedAroundTheStart) {
  const double start = to_julian(0, 15, 3, 2031);
  const double kShift = 1.0 / 24;  // the smaller of the two shifts is about an hour
  for (const bool sidereal : {false, true}) {
    for (const double years : {-50.0, 40.0}) {
      for (const double seconds : {2.0, -2.0, 60.0, -60.0, 1200.0, -1200.0, 10800.0, -10800.0}) {
        const double goal = start + seconds / 86400;
        const double natal_jd = BirthCrossedAt(goal, start + years * 365.25, sidereal);
        const RADIX natal = NatalAt(natal_jd, "00w00");
        const DEFAULTS d = Settings(sidereal ? 1 : 0);
        LunarReturn ours(natal, d, DateText(15, 3, 2031), "00w00", 1);
        LunarReturn present(natal, d, DateText(15, 3, 2031), "00w00", 1);
        ours.run();
        twin::lunar_ret(present.object);
        SCOPED_TRACE(testing::Message() << "sidereal " << sidereal << " birth " << years
                                        << " years, crossed " << seconds << " s: " << ours.date
                                        << " " << ours.time << ", before " << present.date
                                        << " " << present.time);
        // Within seconds of the start the moved target of the start's month and of the next
        // (a few arcseconds apart) may put the crossing on either side of the start; there the
        // return is only never before the start.
        const double target = UsedTarget(ours, MoonAt(natal_jd, sidereal), V(natal.tcent));
        if (std::fabs(seconds) >= 60) {
          EXPECT_TRUE(IsFirstCrossing(start, ours.instant(), target, sidereal));
        }
        if (seconds > 0) {
          EXPECT_STREQ(ours.date, DateText(15, 3, 2031).c_str());
          EXPECT_NEAR(ours.instant(), goal, 4.0 / 86400);
        } else {
          EXPECT_GT(ours.instant(), start + 26.5);
          EXPECT_LT(ours.instant(), start + 28.0);
        }
        const double offset = seconds / 86400;
        const bool skipped = years < 0 && offset > 0 && offset < kShift;
        const bool early = years > 0 && offset < 0 && offset > -kShift;
        EXPECT_EQ(SameBytes(ours, present), !skipped && !early);
      }
    }
  }
}

// The chart of the report and its sidereal twin: the Moon reaches the moved target in the first
// two hours of the start date, and the previous search wrote the next month's return.
TEST(LunarReturnPrecession, ReturnInTheFirstHoursAfterTheStart) {
  struct Case {
    int sidereal;
    int day, month, year;          // start
    int next_day, next_month, next_year;  // what the previous search wrote
  } cases[] = {{0, 26, 12, 2042, 22, 1, 2043}, {1, 19, 11, 2043, 16, 12, 2043}};
  for (const Case& c : cases) {
    const DEFAULTS d = Settings(static_cast<unsigned char>(c.sidereal));
    const RADIX natal = Chart({"", 23, 10, 1967, "023846", "08w45", "126w53", "21n11"}, d);
    const std::string start_txt = DateText(c.day, c.month, c.year);
    LunarReturn ours(natal, d, start_txt, "00e45", 1);
    LunarReturn present(natal, d, start_txt, "00e45", 1);
    ours.run();
    twin::lunar_ret(present.object);
    SCOPED_TRACE(testing::Message() << start_txt << ": " << ours.date << " " << ours.time);
    const double start = to_julian(0, static_cast<int16_t>(c.day),
                                   static_cast<int16_t>(c.month), static_cast<int16_t>(c.year));
    EXPECT_STREQ(ours.date, start_txt.c_str());
    EXPECT_GT(ours.instant(), start);
    EXPECT_LT(ours.instant(), start + 2.0 / 24);
    EXPECT_TRUE(IsFirstCrossing(
        start, ours.instant(),
        UsedTarget(ours, V(natal.lon[BODY_MOON]), V(natal.tcent)), c.sidereal != 0));
    EXPECT_STREQ(present.date, DateText(c.next_day, c.next_month, c.next_year).c_str());
  }
}

}  // namespace
