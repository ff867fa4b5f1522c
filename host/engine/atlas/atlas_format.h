// SPDX-License-Identifier: MIT
// The layout of the atlas file, as scripts/build_atlas.js writes it (keep the two together).
//
// One little-endian file, read in place (mapped): a 64-byte header, then five arrays of fixed
// records and a pool of texts, each starting at a multiple of four bytes.
//
//   places     sorted by folded name (byte order), then the most populous first
//   regions    first-level divisions (a state, a province): country, code, name
//   countries  ISO 3166 two-letter code and English name
//   zones      IANA zone names, as the system's tz database names them
//   folds      (code point, folded text), sorted by code point: how a name is compared
//   pool       zero-terminated UTF-8 texts; offset 0 is the empty text. A "name pair" is a
//              name followed by its folded form (after the name's terminating zero).
//
// Folding: each code point of a text is replaced by its entry in the fold table (kept as it
// is when it has none), then runs of blanks become one blank and none are left at the ends.
// The table lowers case, takes accents off (São -> sao, Tromsø -> tromso, Łódź -> lodz),
// turns hyphens into blanks and drops full stops, so "Saint-Etienne" and "St. Louis" are found
// as "saint etienne" and "st louis".
#ifndef HOST_ATLAS_ATLAS_FORMAT_H
#define HOST_ATLAS_ATLAS_FORMAT_H

#include <cstddef>
#include <cstdint>

namespace host::atlas_format {

#pragma pack(push, 1)
struct Header {
  char magic[8];            // "OXATLAS1"
  uint32_t place_count;
  uint32_t region_count;
  uint32_t country_count;
  uint32_t zone_count;
  uint32_t fold_count;
  uint32_t places_offset;   // byte offsets from the start of the file
  uint32_t regions_offset;
  uint32_t countries_offset;
  uint32_t zones_offset;
  uint32_t folds_offset;
  uint32_t pool_offset;
  uint32_t pool_size;       // bytes; the pool's last byte is zero
  uint32_t sources;         // pool offset: where the data came from, with versions
  uint32_t file_size;
};
struct PlaceRecord {
  uint32_t name;            // pool offset of a name pair
  uint32_t population;      // people; 0 where the gazetteer gives none
  int32_t latitude;         // 1e-5 degree, north positive
  int32_t longitude;        // 1e-5 degree, east positive
  uint16_t region;          // index into regions
  uint16_t zone;            // index into zones
};
struct RegionRecord {
  uint16_t country;         // index into countries
  uint16_t reserved;
  uint32_t code;            // pool offset: the region's code ("IL", "14"); may be empty
  uint32_t name;            // pool offset of a name pair; may be empty
};
struct CountryRecord {
  char code[2];             // ISO 3166-1 alpha-2, upper case
  uint16_t reserved;
  uint32_t name;            // pool offset of a name pair; may be empty
};
struct ZoneRecord {
  uint32_t name;            // pool offset
};
struct FoldRecord {
  uint32_t code_point;
  uint32_t text;            // pool offset of the folded text (may be empty: the character goes)
};
#pragma pack(pop)

static_assert(sizeof(Header) == 64);
static_assert(sizeof(PlaceRecord) == 20);
static_assert(sizeof(RegionRecord) == 12);
static_assert(sizeof(CountryRecord) == 8);
static_assert(sizeof(ZoneRecord) == 4);
static_assert(sizeof(FoldRecord) == 8);

inline constexpr char kMagic[8] = {'O', 'X', 'A', 'T', 'L', 'A', 'S', '1'};
inline constexpr double kUnitsPerDegree = 1e5;  // of latitude and longitude

}  // namespace host::atlas_format

#endif
