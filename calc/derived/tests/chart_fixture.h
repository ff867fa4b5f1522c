// SPDX-License-Identifier: MIT
// Helpers of the whole-chart and derived-chart tests: charts from birth data, a yield counter
// on the message pump, and a few circle helpers.
#ifndef CALC_DERIVED_TESTS_CHART_FIXTURE_H
#define CALC_DERIVED_TESTS_CHART_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "host_hooks.h"
#include "orbexa.h"

namespace charttest {

// A field of a packed record by value: the test macros bind references, which a double at an
// odd address must not get.
template <class T>
T V(T x) {
  return x;
}

struct Birth {
  const char* name;
  int day, month, year;
  const char* time;  // HHMMSS
  const char* zone;  // HHxMM
  const char* lon;   // DDDxMM
  const char* lat;   // DDxMM
};

// The text cut to the field's width, zero-terminated.
inline void SetText(char* field, size_t size, const char* text) {
  const size_t n = strnlen(text, size - 1);
  std::memcpy(field, text, n);
  field[n] = '\0';
}

// A chart record holding the birth texts only (the date in the table library's date order).
inline RADIX BirthRecord(const Birth& b) {
  RADIX r;
  std::memset(&r, 0, sizeof r);
  SetText(r.name_txt, sizeof r.name_txt, b.name);
  dtos(r.date_txt, static_cast<int16_t>(b.day), static_cast<int16_t>(b.month),
       static_cast<int16_t>(b.year));
  SetText(r.time_txt, sizeof r.time_txt, b.time);
  SetText(r.zone_txt, sizeof r.zone_txt, b.zone);
  SetText(r.lon_txt, sizeof r.lon_txt, b.lon);
  SetText(r.lat_txt, sizeof r.lat_txt, b.lat);
  return r;
}

inline DEFAULTS Settings(unsigned char sidereal = 0, signed char house_system = 8) {
  DEFAULTS d;
  std::memset(&d, 0, sizeof d);
  d.sidereal = sidereal;
  d.house_system = house_system;
  return d;
}

// A computed chart.
inline RADIX Chart(const Birth& b, DEFAULTS d = Settings()) {
  RADIX r = BirthRecord(b);
  calcmap(&r, &d);
  return r;
}

// Signed difference a - b on the circle, in (-180, 180].
inline double CircleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Counts the yields through the message pump while it lives.
class YieldCounter {
 public:
  YieldCounter() {
    owlhost::SetMessagePump([this] {
      ++count_;
      return 0;
    });
  }
  ~YieldCounter() { owlhost::SetMessagePump({}); }
  int count() const { return count_; }
  void reset() { count_ = 0; }

 private:
  int count_ = 0;
};

// Day number of a local date and clock text read back through a zone text, the way calcmap
// reads a chart's birth texts.
inline double InstantOf(const char* date, const char* time, const char* zone) {
  RADIX r;
  std::memset(&r, 0, sizeof r);
  SetText(r.date_txt, sizeof r.date_txt, date);
  SetText(r.time_txt, sizeof r.time_txt, time);
  SetText(r.zone_txt, sizeof r.zone_txt, zone);
  SetText(r.lon_txt, sizeof r.lon_txt, "000w00");
  SetText(r.lat_txt, sizeof r.lat_txt, "00n00");
  DEFAULTS d = Settings();
  AngPlanMoon parse(&r, &d, 0);
  return r.jd;
}

}  // namespace charttest

#endif
