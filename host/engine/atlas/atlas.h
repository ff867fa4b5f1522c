// SPDX-License-Identifier: MIT
// The atlas: places of the GeoNames gazetteer (at least 1,000 people) with their first-level
// region, country, coordinates, population and IANA time zone, looked up by name or by
// coordinates. The file is mapped, not parsed: opening costs a mapping and a header check.
#ifndef HOST_ATLAS_ATLAS_H
#define HOST_ATLAS_ATLAS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class MappedFile;

struct Place {
  std::string name;          // as the gazetteer spells it, UTF-8 ("São Paulo")
  std::string region_code;   // first-level division ("SP" or "27", "IL"); may be empty
  std::string region;        // its name ("São Paulo", "Illinois"); may be empty
  std::string country_code;  // ISO 3166-1 alpha-2, upper case ("BR")
  std::string country;       // its English name ("Brazil"); may be empty
  std::string zone;          // IANA zone of the place's coordinates ("America/Sao_Paulo")
  double latitude = 0;       // degrees, north positive, in steps of 1e-5
  double longitude = 0;      // degrees, east positive, in steps of 1e-5
  uint32_t population = 0;   // people; 0 where the gazetteer gives none
  bool exact = false;        // the whole name was typed (not only a beginning of it)
};

struct PlaceMatches {
  std::vector<Place> places;  // at most the limit asked for
  size_t total = 0;           // how many matched in all
  size_t whole = 0;           // how many of those matched the whole name (they come first)
};

struct NearestPlace {
  Place place;
  double distance_km = 0;  // great-circle distance on a sphere of radius 6371.0 km
};

class Atlas {
public:
  // Maps the atlas file at `path`. MachineError naming the path when it cannot be read or is
  // not an atlas file of this layout.
  explicit Atlas(const std::string& path);
  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // The atlas of this program: $ORBEXA_ATLAS when set, else share/orbexa/atlas.bin under the
  // engine's installation prefix (InstallPrefix: in the build tree as where installed).
  static std::string DefaultPath();

  // Places matching `query`: "NAME" or "NAME, QUALIFIER" or "NAME, QUALIFIER, QUALIFIER".
  // NAME matches a place whose folded name is NAME folded, or begins with it. Each QUALIFIER
  // must match the place's country code ("PT") or region code ("IL"), or its country or region
  // name or the beginning of it ("Portugal", "Illin"), all folded. Whole names first, then
  // beginnings; within each, the most populous first; at most `limit` places.
  // InputError naming `field` and the value when nothing matches (saying in which countries
  // the name alone is found, when qualifiers left nothing), when the name or a qualifier is
  // empty, or when the text is not UTF-8 or holds a control character.
  PlaceMatches Find(const std::string& field, const std::string& query, size_t limit) const;

  // The place nearest to the point (degrees, north and east positive; latitude in [-90, 90],
  // longitude taken modulo 360) and its distance.
  NearestPlace Nearest(double latitude, double longitude) const;

  // `utf8` folded as names are compared (lower case, no accents, single blanks; see
  // atlas_format.h). InputError naming `field` when the text is not UTF-8 or holds a control
  // character (a tab is a blank).
  std::string Fold(const std::string& field, const std::string& utf8) const;

  // Where the data came from, with the versions of the packages ("GeoNames gazetteer ...").
  std::string Sources() const;
  size_t size() const;  // number of places
  // The place at `index` (0 to size() - 1) in the atlas's order, and its folded name as stored.
  Place PlaceAt(size_t index) const;
  std::string FoldedNameAt(size_t index) const;
  std::vector<std::string> Zones() const;  // every zone a place names, once each

private:
  struct Tables;
  Place Describe(uint32_t index, bool exact) const;
  [[noreturn]] void RefuseUnknown(const std::string& field, const std::string& query,
                                  uint32_t first, const std::string& name, bool qualified) const;

  std::unique_ptr<MappedFile> file_;
  std::unique_ptr<Tables> t_;
};

}  // namespace host

#endif
