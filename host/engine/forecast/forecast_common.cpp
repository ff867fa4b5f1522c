// SPDX-License-Identifier: MIT
// Shared parts of the forecasting commands; see forecast_common.h.
#include "engine/forecast/forecast_common.h"
#include "engine/chart/bodies.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/chart/chart_view.h"
#include "engine/atlas/atlas.h"
#include "engine/text/errors.h"
#include "engine/chart/zodiac.h"

namespace host {
int64_t Clock::DayStart(const CivilDate& d) const {
  if (!zone_) return Instant(d, ClockTime{0, 0, 0}, "", "");
  LocalResolution r = zone_->Resolve(d, ClockTime{0, 0, 0});
  // Skipped: the first reading (the offset before) is the instant the clocks jumped.
  return r.first.utc_seconds;
}

int64_t Clock::DayEnd(const CivilDate& d) const {
  if (!zone_) return Instant(d, ClockTime{23, 59, 59}, "", "") + 1;
  LocalResolution r = zone_->Resolve(d, ClockTime{23, 59, 59});
  // Repeated: the later reading; skipped: the instant of the jump (the first reading).
  return (r.kind == LocalKind::kRepeated ? r.second.utc_seconds : r.first.utc_seconds) + 1;
}

int64_t Clock::Instant(const CivilDate& d, const ClockTime& t, const std::string& field,
                       const std::string& text) const {
  if (zone_) return ChooseReading(field, text, *zone_, zone_->Resolve(d, t), std::nullopt).utc_seconds;
  // A fixed offset: the library's calendar (the host's: Julian up to 1582-10-04) gives the day
  // number of the local date at universal hours.
  double hours = t.hours + t.minutes / 60.0 + t.seconds / 3600.0 - fixed_ / 60.0;
  double jd = to_julian(hours, static_cast<int16_t>(d.day), static_cast<int16_t>(d.month),
                        static_cast<int16_t>(d.year));
  return UtcSecondsOf(jd);
}

LocalClock Clock::Local(int64_t utc_seconds) const {
  if (zone_) return zone_->ToLocal(utc_seconds);
  LocalClock c = UniversalClock(utc_seconds + static_cast<int64_t>(fixed_) * 60);
  c.reading.utc_seconds = utc_seconds;
  c.reading.offset_seconds = fixed_ * 60;
  c.reading.abbreviation.clear();
  return c;
}

std::string Clock::Name() const { return zone_ ? zone_->name() : ShowZone(fixed_); }

Clock BirthPlaceClock(const Person& p) {
  Atlas atlas(Atlas::DefaultPath());
  NearestPlace n = atlas.Nearest(p.lat / 60.0, p.lon / 60.0);
  if (n.distance_km <= kFarthestZonePlaceKm) {
    try {
      return Clock::Zone(TimeZone::Find("zone", n.place.zone));
    } catch (const InputError&) {
      // A zone the system's tz database does not know (an older tzdata): the birth offset.
    }
  }
  return Clock::Fixed(p.zone);
}

std::string ShowMinute(const LocalClock& c) {
  return fmt::format("{} {:02d}:{:02d} {}", ShowDate(c.date), c.time.hours, c.time.minutes,
                     ShowOffset(c.reading.offset_seconds));
}

nlohmann::json LocalJson(const LocalClock& c) {
  return {{"date", ShowDate(c.date)},
          {"time", fmt::format("{:02d}:{:02d}", c.time.hours, c.time.minutes)},
          {"utc_offset_seconds", c.reading.offset_seconds},
          {"abbreviation", c.reading.abbreviation}};
}

std::vector<AspectPoint> ChartPoints(const RADIX& r, bool angles) { return CrossAspectPointsOf(r, angles); }

std::string ShowHit(const AspectHit& h, const std::string& inner) {
  std::string aspect = Aspect(h.kind).key;
  return fmt::format("{:<10} {:<15} {} {:<10} orb {}{}", BodyName(h.a), aspect, inner,
                     BodyName(h.b), ShowSignedDm(h.orb), h.applying ? " applying" : " separating");
}

nlohmann::json HitJson(const AspectHit& h, const char* outer, const char* inner) {
  return {{outer, BodyKey(h.a)},      {inner, BodyKey(h.b)},
          {"aspect", Aspect(h.kind).key}, {"angle", h.angle},
          {"orb", h.orb},            {"orb_allowed", h.allowed},
          {"applying", h.applying}};
}

}  // namespace host
