// SPDX-License-Identifier: MIT
// The lunar return: the first instant at or after 0h UT of a start date at which the Moon comes
// back to its natal longitude, written as a local date and clock time in the zone of the
// record's zone_txt.
#include <cmath>

#include "derived_internal.h"
#include "ephemeris/lunar_theory.h"
#include "houses/frame_of_date.h"
#include "host_yield.h"

using orbexa::derived::Crossing;

namespace {

// The coarse scan runs at most this many days, with the Moon's mean motion only.
constexpr int kScanDays = 31;
// The first crossing after the start is bracketed in steps of a quarter day, in which the Moon
// moves 3 to 4 degrees (never near a whole turn); a lunar month and a few days bound the steps.
constexpr double kBracketStep = 0.25;
constexpr int kBracketSteps = 4 * 32;
// How far the crossing the search found may lie from that bracket and still be taken as the
// same crossing (crossings are 27 days apart), and how far before the start instant its
// interpolation may land by rounding.
constexpr double kSameCrossing = 0.01;
constexpr double kBeforeStart = 1e-5;

// The Moon's longitude at day number jd as new_moon gives it (with the sidereal offset of that
// instant when the settings ask for it), without writing the record or yielding.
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

// How far the Moon still has to go to the target, [0, 360).
double ahead(double target, double moon) { return modcircle(target - moon); }

// The quarter day [from, to] in which the Moon first reaches the target at or after `start`
// (from = to = start when it stands there). False when no crossing turns up within the bound.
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
    if (!(next_gap <= gap)) {  // the gap jumped up: the Moon passed the target
      *from = t;
      *to = next;
      return std::isfinite(next_gap);
    }
    t = next;
    gap = next_gap;
  }
  return false;
}

}  // namespace

// One evaluation of the search: yield, then the sidereal time and offset and the Moon for the
// record's jd.
double LunRet::new_moon() {
  orbexa::yield_to_host();
  angles_part.ramc();
  moon_part.calc_moon();
  return radix.lon[BODY_MOON];
}

// A day-by-day scan with the mean Moon brings the start within about a day of the return
// (the natal Moon less than 16 degrees ahead); the crossing search does the rest. The true Moon
// stands up to 7 degrees from the mean one (and a sidereal target is not a tropical one), so
// that road sometimes ends a month late or before the start: the return is the first crossing
// at or after 0h UT of the start date, which a quarter-day bracket of the true Moon finds
// independently. Where the scan and search found that crossing they stand as they are; where
// not, the search runs again from the bracket.
//
// With precess 1 the target written is the natal Moon moved by the precession since birth, up
// to a degree or so ahead of the one searched (behind it for a start before birth). A start
// that falls between the Moon's passage of the two would have the search take the next
// month's crossing (or, behind, one just before the start), so the first crossing of the moved
// target is bracketed as well, and where the return is not in that bracket the search runs
// again from there. The moved target depends on the instant the search ends at, by a few
// arcseconds from one month to the next (some seconds of the Moon's motion): the new return
// stands if it is the first crossing of its own moved target. Within those seconds around the
// start neither return may be the first of its own target; the later is taken then, so that
// no return before the start is written.
void LunRet::lunar_ret() {
  double target = 0;
  double birth_vernal = 0;
  sid_prec(0, &target, &birth_vernal);
  const double natal_moon = new_moon();

  int16_t day = 0, month = 0, year = 0;
  stod(start_date, &day, &month, &year);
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
  auto evaluate = [this](double jd) {
    radix.jd = jd;
    return new_moon();
  };
  const double searched = orbexa::derived::searchable_target(target);
  auto search_from = [&](double from) {
    const double start = orbexa::derived::wrap_adjustment(from, target, 0.25, evaluate);
    return orbexa::derived::crossing_search(start, searched, 0.5, 0.125, evaluate);
  };
  const DEFAULTS& settings = *angles_part.defaults;
  // The crossing interpolated to `to_target` (UT).
  auto instant = [](const Crossing& c, double to_target) {
    return c.v + (orbexa::derived::crossing_fraction(c, to_target) - 1) * c.step;
  };

  Crossing c = search_from(radix.jd);
  double from = 0, to = 0;
  if (first_crossing(start_instant, target, settings, &from, &to)) {
    const double found = instant(c, target);
    const bool same = c.found && found >= start_instant - kBeforeStart &&
                      found >= from - kSameCrossing && found <= to + kSameCrossing;
    if (!same) c = search_from(from);
  }

  double moved = target;
  double return_vernal = 0;
  sid_prec(birth_vernal, &moved, &return_vernal);
  if (precess == 1 && c.found &&
      first_crossing(start_instant, moved, settings, &from, &to)) {
    const double found = instant(c, moved);
    if (found < from - kSameCrossing || found > to + kSameCrossing) {
      const RADIX kept = radix;
      const Crossing again = search_from(from);
      double moved_again = target;
      sid_prec(birth_vernal, &moved_again, &return_vernal);
      const double found_again = instant(again, moved_again);
      const bool first =
          first_crossing(start_instant, moved_again, settings, &from, &to) &&
          found_again >= from - kSameCrossing && found_again <= to + kSameCrossing;
      if (again.found && (first || found < start_instant - kBeforeStart)) {
        c = again;
        moved = moved_again;
      } else {
        radix = kept;
      }
    }
  }
  orbexa::derived::write_return(&radix, c, moved, zone, ret_date, ret_time);
}
