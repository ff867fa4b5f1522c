// SPDX-License-Identifier: MIT
// Helpers of the return tests: the host's side of SolRet and LunRet (the objects with their
// text buffers), and our own Sun and Moon at a day number.
#ifndef CALC_DERIVED_TESTS_RETURN_FIXTURE_H
#define CALC_DERIVED_TESTS_RETURN_FIXTURE_H

#include <cmath>
#include <cstring>
#include <string>

#include "chart_fixture.h"
#include "orbexa.h"

namespace charttest {

// Our Sun (body 1) or Moon (body 2) at day number jd, tropical.
inline double BodyAt(int body, double jd) {
  RADIX r;
  std::memset(&r, 0, sizeof r);
  r.jd = jd;
  DEFAULTS d = Settings();
  Angles(&r, &d).ramc();
  if (body == BODY_SUN) {
    PlanPos p(&r, 0.0, 0);
    p.jdEE_t();
    p.planpos(BODY_SUN);
  } else {
    MoonPos(&r, &d).calc_moon();
  }
  return r.lon[body];
}

// The day number near `guess` at which our body stands at `longitude` (Newton's method on the
// circular difference).
inline double WhenAt(int body, double longitude, double guess) {
  const double rate = body == BODY_SUN ? 0.9856 : 13.2;
  double jd = guess;
  for (int i = 0; i < 60; ++i) {
    const double d = CircleDiff(BodyAt(body, jd), longitude);
    if (std::fabs(d) < 1e-12) break;
    jd -= d / rate;
  }
  return jd;
}

inline std::string DateText(int day, int month, int year) {
  char t[9];
  dtos(t, static_cast<int16_t>(day), static_cast<int16_t>(month), static_cast<int16_t>(year));
  return t;
}

// A natal record that holds only the instant (jd and tcent), as the returns need it.
inline RADIX NatalAt(double jd, const char* zone_txt) {
  RADIX r;
  std::memset(&r, 0, sizeof r);
  r.jd = jd;
  r.tcent = jd / 36525;
  SetText(r.zone_txt, sizeof r.zone_txt, zone_txt);
  return r;
}

// The host's SolRet with its three texts.
struct SolarReturn {
  SolRet object;
  char start[16] = {0};
  char date[9] = {0};
  char time[7] = {0};

  SolarReturn(const RADIX& natal, const DEFAULTS& d, const std::string& start_date,
              const char* zone_txt, int16_t precess = 0) {
    object.radix = natal;
    object.defaults = d;
    SetText(object.radix.zone_txt, sizeof object.radix.zone_txt, zone_txt);
    SetText(start, sizeof start, start_date.c_str());
    object.start_date = start;
    object.ret_date = date;
    object.ret_time = time;
    object.precess = precess;
  }
  SolarReturn(const SolarReturn&) = delete;

  void run() { object.solar_ret(); }
  // The return instant, UT, read back from the texts through the record's zone text.
  double instant() const { return InstantOf(date, time, object.radix.zone_txt); }
};

// The host's LunRet with its settings and three texts.
struct LunarReturn {
  DEFAULTS settings;
  LunRet object;
  char start[16] = {0};
  char date[9] = {0};
  char time[7] = {0};

  LunarReturn(const RADIX& natal, const DEFAULTS& d, const std::string& start_date,
              const char* zone_txt, int16_t precess = 0)
      : settings(d), object(&settings) {
    object.radix = natal;
    SetText(object.radix.zone_txt, sizeof object.radix.zone_txt, zone_txt);
    SetText(start, sizeof start, start_date.c_str());
    object.start_date = start;
    object.ret_date = date;
    object.ret_time = time;
    object.sidereal_flag = d.sidereal;
    object.precess = precess;
  }
  LunarReturn(const LunarReturn&) = delete;

  void run() { object.lunar_ret(); }
  double instant() const { return InstantOf(date, time, object.radix.zone_txt); }
};

// The vernal-point value of sid_prec at Julian centuries t.
inline double VernalAt(double t) {
  DEFAULTS d = Settings();
  LunRet scratch(&d);
  std::memset(&scratch.radix, 0, sizeof scratch.radix);
  scratch.radix.tcent = t;
  scratch.precess = 0;
  scratch.sidereal_flag = 0;
  double q = 0;
  scratch.sid_prec(0, nullptr, &q);
  return q;
}

// The target a finished return interpolated to: the natal Moon, moved with precess 1 by the
// vernal-point values at birth and at the last instant the search evaluated (tcent on exit).
inline double UsedTarget(const LunarReturn& l, double natal_moon, double natal_tcent) {
  if (l.object.precess != 1) return natal_moon;
  return natal_moon + (VernalAt(natal_tcent) - VernalAt(V(l.object.radix.tcent)));
}

// Our own body in a chart cast at the written instant (through calcmap, like a host would).
inline double BodyInChartAt(int body, const char* date, const char* time, const char* zone,
                            const DEFAULTS& d) {
  RADIX r;
  std::memset(&r, 0, sizeof r);
  SetText(r.date_txt, sizeof r.date_txt, date);
  SetText(r.time_txt, sizeof r.time_txt, time);
  SetText(r.zone_txt, sizeof r.zone_txt, zone);
  SetText(r.lon_txt, sizeof r.lon_txt, "000w00");
  SetText(r.lat_txt, sizeof r.lat_txt, "00n00");
  DEFAULTS settings = d;
  calcmap(&r, &settings);
  return r.lon[body];
}

}  // namespace charttest

#endif
