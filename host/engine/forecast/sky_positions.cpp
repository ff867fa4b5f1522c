// SPDX-License-Identifier: MIT
// Positions at an instant through the library's classes; see sky_positions.h.
#include "engine/forecast/sky_positions.h"
#include "engine/model/day_numbers.h"

#include "engine/model/angles.h"
#include "engine/sky/swiss_sky.h"

#include <cmath>
#include <cstring>

namespace host {

Sky::Sky(const SkySettings& settings) : settings_(settings), radix_(std::make_unique<RADIX>()) {
  std::memset(radix_.get(), 0, sizeof(RADIX));
  std::memset(&defaults_, 0, sizeof defaults_);
  defaults_.sidereal = settings.sidereal ? 1 : 0;
  defaults_.mean_node = settings.mean_node ? 1 : 0;
  planets_ = std::make_unique<PlanPos>(radix_.get(), 0.0, 0);
  planets_->sunpert = settings.solar_terms ? 1 : 0;
  moon_ = std::make_unique<MoonPos>(radix_.get(), &defaults_);
  angles_ = std::make_unique<Angles>(radix_.get(), &defaults_);
}

Sky::~Sky() = default;

// The record's instant and its sidereal offset. The planet theory counts its centuries from
// 1900 January 1, 0h UT, which is day number 0.5; taking t from jd directly keeps the exact
// instant (jdEE_t goes through the calendar, which adds half a second for its rounding).
void Sky::Frame(double jd) {
  RADIX& r = *radix_;
  r.jd = jd;
  planets_->t = (jd - 0.5) / 36525.0;
  if (settings_.sidereal) {
    double f = (jd + 0.5) - std::floor(jd + 0.5);
    r.ut = f * 24.0;
    angles_->ramc();  // tcent and the sidereal offset (the place does not matter for them)
  } else {
    r.sid_offset = 0.0;
    r.tcent = jd / 36525.0;
  }
}

void Sky::Earth() { planets_->planpos(1); }

// The lunar theory also writes the part of fortune from the angles and the Sun; neither is
// used here, so they may hold anything.
void Sky::Moon() { moon_->calc_moon(); }

namespace {


SkyChoice ChoiceOf(const SkySettings& s) {
  return SkyChoice{s.source, s.sidereal, s.ayanamsa, s.mean_node};
}

// Degrees to add to the theory's sidereal longitudes for the settings' ayanamsa.
double Shift(const SkySettings& s, double jd) {
  if (!s.sidereal || s.source != SkySource::kTheory) return 0.0;
  return TheoryAyanamsaShift(s.ayanamsa, jd + kDayNumberEpoch);
}

}  // namespace

double Sky::Longitude(int body, double jd) {
  if (settings_.source == SkySource::kSwiss)
    return SwissLongitude(ChoiceOf(settings_), body, jd + kDayNumberEpoch, nullptr);
  Frame(jd);
  RADIX& r = *radix_;
  if (body == 2 || body == 11) {
    Moon();
  } else {
    Earth();
    if (body >= 3) planets_->planpos(static_cast<int16_t>(body));
  }
  double lon = r.lon[body];
  const double shift = Shift(settings_, jd);
  return shift == 0.0 ? lon : modcircle(lon + shift);
}

double Sky::Speed(int body, double jd) {
  if (settings_.source == SkySource::kSwiss) {
    double speed = 0;
    SwissLongitude(ChoiceOf(settings_), body, jd + kDayNumberEpoch, &speed);
    return speed;
  }
  if (body == 2 || body == 11) {
    double later = Longitude(body, jd + 0.5), earlier = Longitude(body, jd - 0.5);
    return SignedSeparation(earlier, later);
  }
  Longitude(body, jd);
  double s = radix_->speed[body];
  return s;
}

void Sky::AllLongitudes(double jd, double lon[kLastSkyBody + 1]) {
  if (settings_.source == SkySource::kSwiss) {
    for (int k = kFirstSkyBody; k <= kLastSkyBody; ++k) lon[k] = Longitude(k, jd);
    return;
  }
  Frame(jd);
  RADIX& r = *radix_;
  Earth();
  for (int k = 3; k <= 10; ++k) planets_->planpos(static_cast<int16_t>(k));
  Moon();
  const double shift = Shift(settings_, jd);
  for (int k = kFirstSkyBody; k <= kLastSkyBody; ++k) {
    double v = r.lon[k];
    lon[k] = shift == 0.0 ? v : modcircle(v + shift);
  }
}

}  // namespace host
