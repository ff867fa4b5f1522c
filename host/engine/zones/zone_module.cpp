// The time-zone module (liborbexa-zones.so): the date/tz library behind the plain seam of
// zone_module.h. Nothing thrown inside leaves it.
//
// Only the zone asked for is read: the library's zone of that name, made on its own, reads its
// one file of the database when first used. The library's list of the whole database (a walk
// over every file of it, some 660 look-ups, before the first zone can be had) is never made;
// the names it would hold are told by the rule of its walk instead (ListedName).
#include "engine/zones/zone_module.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <date/tz.h>
#include <date/tz_private.h>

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

// The folder of the system's tz database, as the library finds it.
constexpr char kZoneInfoDir[] = "/usr/share/zoneinfo";

// Files of the database folder that are not zones, which the library's walk passes over
// (with every name that begins with "." or "posix", at any depth).
constexpr std::string_view kNotZones[] = {
    "Factory",   "iso3166.tab", "right",       "+VERSION",    "version",          "zone.tab",
    "zone1970.tab", "zonenow.tab", "tzdata.zi", "leapseconds", "leap-seconds.list"};

// Whether the library's list of the database holds `name`: a path below the folder, each of
// its parts one the walk looks at, naming something that is not a folder. The same rule keeps
// every name inside the folder (no part is empty, "." or "..").
bool ListedName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  for (size_t at = 0;;) {
    const size_t slash = name.find('/', at);
    const std::string_view part =
        name.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
    if (part.empty() || part[0] == '.' || part.substr(0, 5) == "posix" ||
        std::find(std::begin(kNotZones), std::end(kNotZones), part) != std::end(kNotZones))
      return false;
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  struct stat st {};
  const std::string path = std::string(kZoneInfoDir) + "/" + std::string(name);
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The zones named so far; a zone stays until the program ends (its handle is handed out).
struct Zones {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<date::time_zone>, std::less<>> by_name;
};
Zones& Made() {
  static Zones* const zones = new Zones;  // never destroyed: handles outlive every caller
  return *zones;
}

int OpenDatabase(char* error, size_t error_size) {
  struct stat st {};
  if (::stat(kZoneInfoDir, &st) == 0 && S_ISDIR(st.st_mode)) return 1;
  CopyText(std::strerror(errno != 0 ? errno : ENOTDIR), error, error_size);
  return 0;
}

const ZoneHandle* Locate(const char* name, size_t length) {
  try {
    const std::string_view wanted(name, length);
    Zones& zones = Made();
    std::lock_guard<std::mutex> hold(zones.lock);
    auto found = zones.by_name.find(wanted);
    if (found == zones.by_name.end()) {
      if (!ListedName(wanted)) return nullptr;
      found = zones.by_name
                  .emplace(std::string(wanted),
                           std::make_unique<date::time_zone>(std::string(wanted),
                                                             date::detail::undocumented{}))
                  .first;
    }
    return reinterpret_cast<const ZoneHandle*>(found->second.get());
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
