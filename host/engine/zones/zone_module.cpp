// SPDX-License-Identifier: MIT
// The time-zone module (liborbexa-zones.so): the system's time-zone library (absl time zones)
// behind the plain seam of zone_module.h. A zone is read from its one TZif file, at its first
// use, and kept until the program ends; times after the file's last transition follow the
// rule that ends the file (the POSIX TZ footer), so summer time goes on beyond 2037 as the
// zone's present law has it. Nothing thrown inside leaves the module.
#include "engine/zones/zone_module.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <absl/time/civil_time.h>
#include <absl/time/time.h>

namespace host {
namespace {

// Where the library reads the zones from: the TZDIR of the environment, as the C library's
// own reading, or the system's folder.
std::string ZoneFolder() {
  const char* dir = std::getenv("TZDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo";
}

void CopyText(std::string_view text, char* out, size_t size) {
  if (size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Files and folders of the zone folder that are not zones: the tables and versions beside
// them, the leap-second tables, the copies of the database with leap seconds ("right") or in
// POSIX form ("posix", "posixrules") and the placeholder zone "Factory".
bool NotAZone(std::string_view part) {
  static constexpr std::string_view kNotZones[] = {
      "Factory",   "iso3166.tab", "right",       "+VERSION",    "version",
      "zone.tab",  "zone1970.tab", "tzdata.zi",  "leapseconds", "leap-seconds.list"};
  if (part.empty() || part[0] == '.' || part.substr(0, 5) == "posix") return true;
  return std::find(std::begin(kNotZones), std::end(kNotZones), part) != std::end(kNotZones);
}

// A zone name is a path inside the zone folder, each part a name of its folder that is a
// zone or a folder of zones, ending at a file (a link to one counts as it). Nothing that could
// leave the folder ("..", "/etc/passwd") or name a zone the library would make up ("Fixed/...",
// "file:...") passes: a part may not start with a dot, and the file must be found.
bool IsZoneName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  std::string path = ZoneFolder();
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    const std::string_view part =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                           : slash - start);
    if (NotAZone(part)) return false;
    path += '/';
    path.append(part);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (slash == std::string_view::npos) return !S_ISDIR(st.st_mode);
    if (!S_ISDIR(st.st_mode)) return false;
    start = slash + 1;
  }
}

// The zones read so far, by name; a handle is the address of its entry's zone.
std::mutex zones_mutex;
std::map<std::string, std::unique_ptr<absl::TimeZone>, std::less<>>& Loaded() {
  static auto* loaded = new std::map<std::string, std::unique_ptr<absl::TimeZone>, std::less<>>;
  return *loaded;
}

const absl::TimeZone& Zone(const ZoneHandle* zone) {
  return *reinterpret_cast<const absl::TimeZone*>(zone);
}

// The ends of the first and last periods: the library's own limits of time.
constexpr int64_t kFirst = std::numeric_limits<int64_t>::min();
constexpr int64_t kLast = std::numeric_limits<int64_t>::max();

// The instant of a transition: its first civil second read with the offset it brings (a
// clock set back reads that second twice; the later reading is the transition).
int64_t InstantOf(const absl::TimeZone& zone, const absl::TimeZone::CivilTransition& trans) {
  return absl::ToUnixSeconds(zone.At(trans.to).post);
}

// The period in force at `t`: from the transition at or before it to the next.
void PeriodOf(const absl::TimeZone& zone, absl::Time t, ZonePeriod* p) {
  const absl::TimeZone::CivilInfo info = zone.At(t);
  p->offset_seconds = info.offset;
  // The library tells only whether a period is summer time, not by how much.
  p->save_minutes = info.is_dst ? 1 : 0;
  CopyText(info.zone_abbr != nullptr ? info.zone_abbr : "", p->abbreviation,
           sizeof p->abbreviation);
  absl::TimeZone::CivilTransition trans;
  p->begin = zone.PrevTransition(t + absl::Seconds(1), &trans) ? InstantOf(zone, trans) : kFirst;
  p->end = zone.NextTransition(t, &trans) ? InstantOf(zone, trans) : kLast;
}

int OpenDatabase(char* error, size_t error_size) {
  const std::string folder = ZoneFolder();
  struct stat st;
  if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 1;
  CopyText(folder + " is not a folder that can be read", error, error_size);
  return 0;
}

const ZoneHandle* Locate(const char* name, size_t length) {
  try {
    const std::string_view wanted(name, length);
    std::lock_guard<std::mutex> lock(zones_mutex);
    auto& loaded = Loaded();
    auto found = loaded.find(wanted);
    if (found == loaded.end()) {
      if (!IsZoneName(wanted)) return nullptr;
      auto zone = std::make_unique<absl::TimeZone>();
      if (!absl::LoadTimeZone(std::string(wanted), zone.get())) return nullptr;
      found = loaded.emplace(std::string(wanted), std::move(zone)).first;
    }
    return reinterpret_cast<const ZoneHandle*>(found->second.get());
  } catch (...) {
    return nullptr;
  }
}

int PeriodAt(const ZoneHandle* zone, int64_t utc_seconds, ZonePeriod* period) {
  try {
    PeriodOf(Zone(zone), absl::FromUnixSeconds(utc_seconds), period);
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t LocalPeriods(const ZoneHandle* zone, int64_t local_seconds, ZonePeriod* first,
                     ZonePeriod* second) {
  try {
    const absl::TimeZone& z = Zone(zone);
    const absl::TimeZone::TimeInfo info =
        z.At(absl::CivilSecond(1970, 1, 1, 0, 0, 0) + local_seconds);
    switch (info.kind) {
      case absl::TimeZone::TimeInfo::UNIQUE:
        PeriodOf(z, info.pre, first);
        *second = *first;
        return kZoneLocalUnique;
      case absl::TimeZone::TimeInfo::SKIPPED:
        // `trans` is the instant the clocks went forward: before it, and from it.
        PeriodOf(z, info.trans - absl::Seconds(1), first);
        PeriodOf(z, info.trans, second);
        return kZoneLocalSkipped;
      case absl::TimeZone::TimeInfo::REPEATED:
        // `pre` is the earlier instant (the offset before the clocks went back).
        PeriodOf(z, info.pre, first);
        PeriodOf(z, info.post, second);
        return kZoneLocalRepeated;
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
