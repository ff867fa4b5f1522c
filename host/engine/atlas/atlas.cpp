// SPDX-License-Identifier: MIT
// The atlas, read in place from its mapped file; see atlas.h and atlas_format.h.
#include "engine/atlas/atlas.h"
#include "engine/modules/install_prefix.h"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/atlas/atlas_format.h"
#include "engine/atlas/mapped_file.h"
#include "engine/text/errors.h"
#include "engine/text/utf8.h"

namespace host {

namespace af = atlas_format;

struct Atlas::Tables {
  const af::Header* header = nullptr;
  const af::PlaceRecord* places = nullptr;
  const af::RegionRecord* regions = nullptr;
  const af::CountryRecord* countries = nullptr;
  const af::ZoneRecord* zones = nullptr;
  const af::FoldRecord* folds = nullptr;
  const char* pool = nullptr;
  uint32_t pool_size = 0;

  // A text of the pool; an offset outside it reads as the empty text (the pool ends with a
  // zero byte, so no read runs past it).
  const char* Text(uint32_t offset) const { return offset < pool_size ? pool + offset : ""; }
  // The folded form of a name pair.
  const char* Folded(uint32_t offset) const {
    if (offset >= pool_size) return "";
    return Text(static_cast<uint32_t>(offset + std::strlen(pool + offset) + 1));
  }
  const char* FoldedName(uint32_t place) const { return Folded(places[place].name); }
  const af::RegionRecord* Region(uint32_t place) const {
    uint16_t r = places[place].region;
    return r < header->region_count ? &regions[r] : nullptr;
  }
  const af::CountryRecord* Country(const af::RegionRecord* region) const {
    if (region == nullptr || region->country >= header->country_count) return nullptr;
    return &countries[region->country];
  }
};

namespace {

// Where a table of `count` records of `size` bytes may lie: inside the file, on a four-byte
// boundary.
bool Fits(uint64_t offset, uint64_t count, uint64_t size, uint64_t file_size) {
  return offset % 4 == 0 && offset >= sizeof(af::Header) && offset <= file_size &&
         count * size <= file_size - offset;
}

// Runs of blanks made one, none at the ends.
std::string SingleBlanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool StartsWith(const char* text, const std::string& prefix) {
  return std::strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

std::string LowerAscii(const char* text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Qualifiers shorter than this match codes and whole names only, so that "FR" is France and
// not every region whose name begins with "Fr".
constexpr size_t kShortestNamePrefix = 3;

bool NameMatches(const char* folded, const std::string& q) {
  return q == folded || (q.size() >= kShortestNamePrefix && StartsWith(folded, q));
}

constexpr double kEarthRadiusKm = 6371.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadPerDeg = kPi / 180.0;

// Central angle in degrees between two points given in degrees (haversine form, exact for
// small and large separations alike).
double CentralAngleDeg(double lat1, double lon1, double lat2, double lon2) {
  double s1 = std::sin((lat2 - lat1) * kRadPerDeg / 2);
  double s2 = std::sin((lon2 - lon1) * kRadPerDeg / 2);
  double h = s1 * s1 + std::cos(lat1 * kRadPerDeg) * std::cos(lat2 * kRadPerDeg) * s2 * s2;
  return 2 * std::asin(std::sqrt(std::min(1.0, h))) / kRadPerDeg;
}

}  // namespace

Atlas::Atlas(const std::string& path)
    : file_(std::make_unique<MappedFile>(path)), t_(std::make_unique<Tables>()) {
  const unsigned char* base = file_->data();
  const uint64_t size = file_->size();
  auto refuse = [&](const char* why) {
    throw MachineError(fmt::format("{}: not an atlas file of this program ({})", path, why));
  };
  if (size < sizeof(af::Header)) refuse("too short");
  const auto* h = reinterpret_cast<const af::Header*>(base);
  if (std::memcmp(h->magic, af::kMagic, sizeof(af::kMagic)) != 0) refuse("no atlas mark");
  if (h->file_size != size) refuse("its size is not the one it records");
  if (!Fits(h->places_offset, h->place_count, sizeof(af::PlaceRecord), size) ||
      !Fits(h->regions_offset, h->region_count, sizeof(af::RegionRecord), size) ||
      !Fits(h->countries_offset, h->country_count, sizeof(af::CountryRecord), size) ||
      !Fits(h->zones_offset, h->zone_count, sizeof(af::ZoneRecord), size) ||
      !Fits(h->folds_offset, h->fold_count, sizeof(af::FoldRecord), size) ||
      !Fits(h->pool_offset, h->pool_size, 1, size))
    refuse("a table lies outside the file");
  if (h->pool_size == 0 || base[h->pool_offset + h->pool_size - 1] != 0)
    refuse("its text pool is not terminated");
  t_->header = h;
  t_->places = reinterpret_cast<const af::PlaceRecord*>(base + h->places_offset);
  t_->regions = reinterpret_cast<const af::RegionRecord*>(base + h->regions_offset);
  t_->countries = reinterpret_cast<const af::CountryRecord*>(base + h->countries_offset);
  t_->zones = reinterpret_cast<const af::ZoneRecord*>(base + h->zones_offset);
  t_->folds = reinterpret_cast<const af::FoldRecord*>(base + h->folds_offset);
  t_->pool = reinterpret_cast<const char*>(base + h->pool_offset);
  t_->pool_size = h->pool_size;
}

Atlas::~Atlas() = default;

std::string Atlas::DefaultPath() {
  if (const char* env = std::getenv("ORBEXA_ATLAS"); env != nullptr && *env != 0) return env;
  return (InstallPrefix() / "share" / "orbexa" / "atlas.bin").string();
}

std::string Atlas::Sources() const { return t_->Text(t_->header->sources); }

size_t Atlas::size() const { return t_->header->place_count; }

Place Atlas::PlaceAt(size_t index) const {
  if (index >= size()) throw std::out_of_range("atlas: no place at that index");
  return Describe(static_cast<uint32_t>(index), true);
}

std::string Atlas::FoldedNameAt(size_t index) const {
  if (index >= size()) throw std::out_of_range("atlas: no place at that index");
  return t_->FoldedName(static_cast<uint32_t>(index));
}

std::vector<std::string> Atlas::Zones() const {
  std::vector<std::string> zones;
  for (uint32_t i = 0; i < t_->header->zone_count; ++i) zones.push_back(t_->Text(t_->zones[i].name));
  return zones;
}

std::string Atlas::Fold(const std::string& field, const std::string& utf8) const {
  std::string out;
  const af::FoldRecord* begin = t_->folds;
  const af::FoldRecord* end = begin + t_->header->fold_count;
  for (size_t at = 0; at < utf8.size();) {
    int32_t cp = NextCodePoint(utf8, &at);
    if (cp < 0) throw InputError(fmt::format("{}: the text is not valid UTF-8", field));
    // A zero byte would end the name for the comparisons; no name holds any control character.
    if ((cp < 0x20 && cp != '\t') || cp == 0x7F)
      throw InputError(fmt::format("{}: the text holds a control character", field));
    const af::FoldRecord* f = std::lower_bound(
        begin, end, static_cast<uint32_t>(cp),
        [](const af::FoldRecord& r, uint32_t c) { return r.code_point < c; });
    if (f != end && f->code_point == static_cast<uint32_t>(cp)) out += t_->Text(f->text);
    else AppendUtf8(cp, &out);
  }
  return SingleBlanks(out);
}

Place Atlas::Describe(uint32_t index, bool exact) const {
  const af::PlaceRecord& r = t_->places[index];
  const af::RegionRecord* region = t_->Region(index);
  const af::CountryRecord* country = t_->Country(region);
  Place p;
  p.name = t_->Text(r.name);
  if (region != nullptr) {
    p.region_code = t_->Text(region->code);
    p.region = t_->Text(region->name);
  }
  if (country != nullptr) {
    p.country_code.assign(country->code, 2);
    p.country = t_->Text(country->name);
  }
  if (r.zone < t_->header->zone_count) p.zone = t_->Text(t_->zones[r.zone].name);
  p.latitude = r.latitude / af::kUnitsPerDegree;
  p.longitude = r.longitude / af::kUnitsPerDegree;
  p.population = r.population;
  p.exact = exact;
  return p;
}

PlaceMatches Atlas::Find(const std::string& field, const std::string& query, size_t limit) const {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    size_t comma = query.find(',', start);
    parts.push_back(Fold(field, query.substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  const std::string& name = parts[0];
  if (name.empty()) throw InputError(fmt::format("{}: '{}' holds no place name", field, query));
  for (size_t i = 1; i < parts.size(); ++i)
    if (parts[i].empty())
      throw InputError(fmt::format("{}: '{}' has nothing after a comma (give a country or "
                                   "region, as in 'Lisbon, PT')", field, query));

  auto qualified = [&](uint32_t i) {
    const af::RegionRecord* region = t_->Region(i);
    const af::CountryRecord* country = t_->Country(region);
    for (size_t k = 1; k < parts.size(); ++k) {
      const std::string& q = parts[k];
      bool ok = false;
      if (country != nullptr)
        ok = q == LowerAscii(std::string(country->code, 2).c_str()) ||
             NameMatches(t_->Folded(country->name), q);
      if (!ok && region != nullptr)
        ok = (*t_->Text(region->code) != 0 && q == LowerAscii(t_->Text(region->code))) ||
             (*t_->Text(region->name) != 0 && NameMatches(t_->Folded(region->name), q));
      if (!ok) return false;
    }
    return true;
  };

  // The places are sorted by folded name: the matches are one run, from the first name not
  // less than the one typed; whole-name matches come first in it, the most populous first.
  const uint32_t count = t_->header->place_count;
  uint32_t lo = 0, hi = count;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    if (std::strcmp(t_->FoldedName(mid), name.c_str()) < 0) lo = mid + 1;
    else hi = mid;
  }
  std::vector<uint32_t> whole, begins;
  for (uint32_t i = lo; i < count; ++i) {
    const char* folded = t_->FoldedName(i);
    if (!StartsWith(folded, name)) break;
    if (!qualified(i)) continue;
    (name == folded ? whole : begins).push_back(i);
  }
  // A place found under its own name and an alternate one (Warsaw, Warszawa) is one place:
  // its rows differ only in the folded name they are found under.
  std::set<std::tuple<int32_t, int32_t, uint32_t, uint16_t, uint16_t>> seen;
  const auto once = [&](std::vector<uint32_t>* rows) {
    size_t kept = 0;
    for (uint32_t i : *rows) {
      const af::PlaceRecord& r = t_->places[i];
      if (seen.emplace(r.latitude, r.longitude, r.population, r.region, r.zone).second)
        (*rows)[kept++] = i;
    }
    rows->resize(kept);
  };
  // A place's own name before another place's alternate one: "Nogales, US" is the town of
  // that name before the one that was called so once; and a place found under both is kept
  // under the one that comes first so.
  auto own_name = [&](uint32_t i) {
    return Fold("name", t_->Text(t_->places[i].name)) == t_->FoldedName(i);
  };
  std::stable_partition(whole.begin(), whole.end(), own_name);
  std::stable_partition(begins.begin(), begins.end(), own_name);
  once(&whole);
  once(&begins);
  auto more_people = [&](uint32_t a, uint32_t b) {
    uint32_t pa = t_->places[a].population, pb = t_->places[b].population;
    return pa != pb ? pa > pb : a < b;
  };
  if (whole.empty() && begins.empty()) RefuseUnknown(field, query, lo, name, parts.size() > 1);
  PlaceMatches m;
  m.total = whole.size() + begins.size();
  m.whole = whole.size();
  for (uint32_t i : whole) {
    if (m.places.size() >= limit) break;
    m.places.push_back(Describe(i, true));
  }
  size_t room = limit - m.places.size();
  if (room > 0) {
    size_t n = std::min(room, begins.size());
    // Own names first here too, each part the most populous first.
    const auto aliases = std::stable_partition(begins.begin(), begins.end(), own_name);
    const size_t own = static_cast<size_t>(aliases - begins.begin());
    std::partial_sort(begins.begin(), begins.begin() + std::min(n, own), aliases, more_people);
    if (n > own) std::partial_sort(aliases, begins.begin() + n, begins.end(), more_people);
    for (size_t k = 0; k < n; ++k) m.places.push_back(Describe(begins[k], false));
  }
  return m;
}

void Atlas::RefuseUnknown(const std::string& field, const std::string& query, uint32_t first,
                          const std::string& name, bool qualified) const {
  // Where the name is found without the qualifiers, those places' countries help the most.
  std::vector<std::string> where;
  for (uint32_t i = first; qualified && i < t_->header->place_count; ++i) {
    if (!StartsWith(t_->FoldedName(i), name)) break;
    const af::CountryRecord* country = t_->Country(t_->Region(i));
    std::string code = country != nullptr ? std::string(country->code, 2) : "";
    if (!code.empty() && std::find(where.begin(), where.end(), code) == where.end())
      where.push_back(code);
  }
  std::sort(where.begin(), where.end());
  if (!where.empty())
    throw InputError(fmt::format("{}: '{}' is not a place of the atlas; without what follows "
                                 "the comma it is found in {}", field, query,
                                 fmt::join(where, ", ")));
  // The coordinates are named as the field is: flags on the command line, columns and form
  // fields elsewhere.
  const char* coordinates = field.rfind("--", 0) == 0 ? "--lon and --lat" : "the longitude and latitude";
  throw InputError(fmt::format("{}: '{}' is not a place of the atlas (places of 1,000 people "
                               "or more; try the beginning of the name, or {})",
                               field, query, coordinates));
}

NearestPlace Atlas::Nearest(double latitude, double longitude) const {
  const uint32_t count = t_->header->place_count;
  if (count == 0) throw MachineError("the atlas holds no places");
  longitude = std::remainder(longitude, 360.0);
  auto lat_of = [&](uint32_t i) { return t_->places[i].latitude / af::kUnitsPerDegree; };
  auto lon_of = [&](uint32_t i) { return t_->places[i].longitude / af::kUnitsPerDegree; };
  // First a flat measure (longitude scaled at the point's latitude) to find a near place
  // cheaply; then the exact distance of every place in the band of latitude that could still
  // be nearer (no place further in latitude than the central angle can be).
  const double scale = std::cos(latitude * kRadPerDeg);
  const double lat_units = latitude * af::kUnitsPerDegree, lon_units = longitude * af::kUnitsPerDegree;
  constexpr double kHalfTurn = 180 * af::kUnitsPerDegree, kTurn = 360 * af::kUnitsPerDegree;
  uint32_t best = 0;
  double best_flat = std::numeric_limits<double>::infinity();
  for (uint32_t i = 0; i < count; ++i) {
    double dlat = t_->places[i].latitude - lat_units;
    double dlon = t_->places[i].longitude - lon_units;
    if (dlon > kHalfTurn) dlon -= kTurn;
    else if (dlon < -kHalfTurn) dlon += kTurn;
    dlon *= scale;
    double d = dlat * dlat + dlon * dlon;
    if (d < best_flat) { best_flat = d; best = i; }
  }
  double best_angle = CentralAngleDeg(latitude, longitude, lat_of(best), lon_of(best));
  for (uint32_t i = 0; i < count; ++i) {
    if (std::fabs(t_->places[i].latitude - lat_units) > best_angle * af::kUnitsPerDegree) continue;
    double a = CentralAngleDeg(latitude, longitude, lat_of(i), lon_of(i));
    if (a < best_angle) { best_angle = a; best = i; }
  }
  return {Describe(best, false), best_angle * kRadPerDeg * kEarthRadiusKm};
}

}  // namespace host
