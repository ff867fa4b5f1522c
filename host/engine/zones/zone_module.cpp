// SPDX-License-Identifier: MIT
// The time-zone module (liborbexa-zones.so): the date/tz library behind the plain seam of
// zone_module.h. Nothing thrown inside leaves it.
#include "engine/zones/zone_module.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <string_view>

#include <date/tz.h>

namespace host {
namespace {

void CopyText(std::string_view text, char* out, size_t size) {
  if (size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

void ToPeriod(const date::sys_info& info, ZonePeriod* p) {
  p->begin = info.begin.time_since_epoch().count();
  p->end = info.end.time_since_epoch().count();
  p->offset_seconds = static_cast<int32_t>(info.offset.count());
  p->save_minutes = static_cast<int32_t>(info.save.count());
  CopyText(info.abbrev, p->abbreviation, sizeof p->abbreviation);
}

const date::time_zone* Zone(const ZoneHandle* zone) {
  return reinterpret_cast<const date::time_zone*>(zone);
}

int OpenDatabase(char* error, size_t error_size) {
  try {
    date::get_tzdb();
    return 1;
  } catch (const std::exception& e) {
    CopyText(e.what(), error, error_size);
  } catch (...) {
    CopyText("unknown failure", error, error_size);
  }
  return 0;
}

const ZoneHandle* Locate(const char* name, size_t length) {
  try {
    return reinterpret_cast<const ZoneHandle*>(date::locate_zone(std::string_view(name, length)));
  } catch (...) {
    return nullptr;
  }
}

int PeriodAt(const ZoneHandle* zone, int64_t utc_seconds, ZonePeriod* period) {
  try {
    ToPeriod(Zone(zone)->get_info(date::sys_seconds(std::chrono::seconds(utc_seconds))), period);
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t LocalPeriods(const ZoneHandle* zone, int64_t local_seconds, ZonePeriod* first,
                     ZonePeriod* second) {
  try {
    date::local_info li =
        Zone(zone)->get_info(date::local_seconds(std::chrono::seconds(local_seconds)));
    ToPeriod(li.first, first);
    ToPeriod(li.second, second);
    switch (li.result) {
      case date::local_info::unique: return kZoneLocalUnique;
      case date::local_info::nonexistent: return kZoneLocalSkipped;
      case date::local_info::ambiguous: return kZoneLocalRepeated;
    }
  } catch (...) {
  }
  return kZoneLocalFailed;
}

constexpr ZoneFunctions kFunctions = {OpenDatabase, Locate, PeriodAt, LocalPeriods};

}  // namespace
}  // namespace host

extern "C" __attribute__((visibility("default"))) const host::ZoneFunctions*
orbexa_zone_functions() {
  return &host::kFunctions;
}
