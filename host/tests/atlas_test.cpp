// SPDX-License-Identifier: MIT
// The atlas: places by name (folded, with qualifiers, most populous first), by coordinates,
// and the refusals of names and files it cannot take.
#include "engine/atlas/atlas.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/text/errors.h"
#include "engine/zones/time_zone.h"

namespace {

using host::Atlas;
using host::InputError;
using host::MachineError;

const Atlas& TheAtlas() {
  static Atlas atlas(ORBEXA_ATLAS_PATH);
  return atlas;
}

// The first place a query finds.
struct Lookup {
  const char* query;
  const char* name;
  const char* country_code;
  const char* region_code;
  const char* zone;
  double latitude, longitude;  // to 0.01 degree
};

TEST(Atlas, FindsPlacesByFoldedNameAndQualifier) {
  const Lookup cases[] = {
      {"Lisbon", "Lisbon", "PT", "14", "Europe/Lisbon", 38.72, -9.13},
      {"Lisbon, PT", "Lisbon", "PT", "14", "Europe/Lisbon", 38.72, -9.13},
      {"Lisbon, Portugal", "Lisbon", "PT", "14", "Europe/Lisbon", 38.72, -9.13},
      {"Lisbon, US", "Lisbon", "US", "ME", "America/New_York", 44.03, -70.10},
      {"Lisbon, Ohio", "Lisbon", "US", "OH", "America/New_York", 39.86, -83.64},
      {"Springfield, US", "Springfield", "US", "MO", "America/Chicago", 37.22, -93.30},
      {"Springfield, IL", "Springfield", "US", "IL", "America/Chicago", 39.80, -89.64},
      {"springfield, illinois, us", "Springfield", "US", "IL", "America/Chicago", 39.80, -89.64},
      {"Springfield, Massachusetts", "Springfield", "US", "MA", "America/New_York", 42.10, -72.59},
      {"Springfield, AU", "Springfield", "AU", "04", "Australia/Brisbane", -27.65, 152.92},
      // Accents typed or not, composed or decomposed, in any case.
      {"Sao Paulo", "São Paulo", "BR", "27", "America/Sao_Paulo", -23.55, -46.64},
      {"SÃO PAULO", "São Paulo", "BR", "27", "America/Sao_Paulo", -23.55, -46.64},
      {"Sa\xCC\x83o Paulo", "São Paulo", "BR", "27", "America/Sao_Paulo", -23.55, -46.64},
      {"tromso", "Tromsø", "NO", "18", "Europe/Oslo", 69.65, 18.96},
      {"Tromsø", "Tromsø", "NO", "18", "Europe/Oslo", 69.65, 18.96},
      {"Lodz", "Łódź", "PL", "74", "Europe/Warsaw", 51.77, 19.47},
      {"Zurich", "Zürich", "CH", "ZH", "Europe/Zurich", 47.37, 8.55},
      // Blanks, hyphens and full stops.
      {"  st   louis ", "St. Louis", "US", "MO", "America/Chicago", 38.63, -90.20},
      {"saint etienne", "Saint-Étienne", "FR", "84", "Europe/Paris", 45.43, 4.39},
      // The most populous of equal names.
      {"London", "London", "GB", "ENG", "Europe/London", 51.51, -0.13},
      {"London, CA", "London", "CA", "08", "America/Toronto", 42.98, -81.23},
      {"Sydney", "Sydney", "AU", "02", "Australia/Sydney", -33.87, 151.21},
      {"Kathmandu", "Kathmandu", "NP", "3", "Asia/Kathmandu", 27.70, 85.32},
      {"Chicago", "Chicago", "US", "IL", "America/Chicago", 41.85, -87.65},
      // A whole name before names that begin with it, however populous those are.
      {"Bath", "Bath", "GB", "ENG", "Europe/London", 51.38, -2.36},
      // A beginning of a name.
      {"Lisb", "Lisbon", "PT", "14", "Europe/Lisbon", 38.72, -9.13},
  };
  for (const Lookup& c : cases) {
    SCOPED_TRACE(c.query);
    host::PlaceMatches m = TheAtlas().Find("--place", c.query, 5);
    ASSERT_FALSE(m.places.empty());
    const host::Place& p = m.places[0];
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.country_code, c.country_code);
    EXPECT_EQ(p.region_code, c.region_code);
    EXPECT_EQ(p.zone, c.zone);
    EXPECT_NEAR(p.latitude, c.latitude, 0.01);
    EXPECT_NEAR(p.longitude, c.longitude, 0.01);
  }
}

TEST(Atlas, ListsEqualNamesMostPopulousFirstWholeNamesBeforeBeginnings) {
  host::PlaceMatches m = TheAtlas().Find("name", "London", 200);
  ASSERT_GE(m.places.size(), 3u);
  EXPECT_EQ(m.total, m.places.size());
  bool seen_ca = false, seen_beginning = false;
  for (size_t i = 0; i < m.places.size(); ++i) {
    const host::Place& p = m.places[i];
    if (p.name == "London" && p.country_code == "CA") seen_ca = true;
    if (!p.exact) seen_beginning = true;
    EXPECT_FALSE(p.exact && seen_beginning) << "a whole name after a beginning: " << p.name;
    // Among the places of the name itself (those found under an alternate name come after).
    const bool own = p.name.rfind("London", 0) == 0;
    if (i > 0 && own && p.exact == m.places[i - 1].exact &&
        m.places[i - 1].name.rfind("London", 0) == 0) {
      EXPECT_LE(p.population, m.places[i - 1].population) << p.name;
    }
  }
  EXPECT_TRUE(seen_ca);
  EXPECT_TRUE(seen_beginning);  // Londonderry and others

  host::PlaceMatches few = TheAtlas().Find("name", "London", 2);
  EXPECT_EQ(few.places.size(), 2u);
  EXPECT_EQ(few.total, m.total);
  EXPECT_EQ(few.places[1].name, m.places[1].name);
}

TEST(Atlas, RefusesNamesItCannotTake) {
  struct Bad {
    std::string query;
    const char* message;  // what the error must hold besides the field
  };
  const Bad cases[] = {
      {"Xyzzyville", "'Xyzzyville' is not a place of the atlas"},
      {"Lisbon, XX", "found in PT, US"},
      {"", "holds no place name"},
      {" , PT", "holds no place name"},
      {"Lisbon,", "nothing after a comma"},
      {"Lisbon, , PT", "nothing after a comma"},
      {"Lis\xFF", "not valid UTF-8"},
      {"S\xC3", "not valid UTF-8"},
      {"\xC0\xAF", "not valid UTF-8"},          // overlong
      {"\xED\xA0\x80", "not valid UTF-8"},      // a surrogate
      {"\xF4\x90\x80\x80", "not valid UTF-8"},  // beyond U+10FFFF
      {"Lisbon \xF0\x9F\x98", "not valid UTF-8"},  // cut short
      {"Lisbon \xF0\x9F\x98\x80", "is not a place of the atlas"},  // valid, found nowhere
      {std::string("Springs\0x", 9), "holds a control character"},
      {"Lisbon\n", "holds a control character"},
      {"Lisbon\x1B[2J", "holds a control character"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.query);
    try {
      TheAtlas().Find("--place", c.query, 5);
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("--place: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Atlas, NearestPlaceToAPoint) {
  struct Near {
    double latitude, longitude;
    const char* name;
    const char* country_code;
    double km_at_least, km_at_most;
  };
  const Near cases[] = {
      {38.71667, -9.13333, "Lisbon", "PT", 0, 0.01},    // on the place itself
      {0, -30, "Fernando de Noronha (Distrito Estadual)", "BR", 450, 550},  // mid-Atlantic
      {-36.85, 174.76, "Auckland", "NZ", 0, 5},
      {-17.8, 180.0, "Levuka", "FJ", 70, 90},           // at the antimeridian ...
      {-17.8, -179.99, "Levuka", "FJ", 70, 90},         // ... from either side
  };
  for (const Near& c : cases) {
    SCOPED_TRACE(testing::Message() << c.latitude << " " << c.longitude);
    host::NearestPlace n = TheAtlas().Nearest(c.latitude, c.longitude);
    EXPECT_EQ(n.place.name, c.name);
    EXPECT_EQ(n.place.country_code, c.country_code);
    EXPECT_GE(n.distance_km, c.km_at_least);
    EXPECT_LE(n.distance_km, c.km_at_most);
  }
  // A pole has a nearest place too, and it is far.
  EXPECT_GT(TheAtlas().Nearest(90, 0).distance_km, 500);
}

// What a person types is folded by the atlas's table, code point by code point; the names were
// folded by the build script on whole texts. Every name typed as it is spelled must fold to the
// folded name it is sorted under, or the place could not be found by its own name.
TEST(Atlas, EveryNameFoldsAsItIsStored) {
  // A row whose stored form is not its name's is the place under an alternate name (Warszawa);
  // the place must then have its own row too.
  const Atlas& atlas = TheAtlas();
  using Identity = std::tuple<double, double, int64_t, std::string>;
  std::set<Identity> own;
  std::vector<std::pair<Identity, std::string>> alternates;
  for (size_t i = 0; i < atlas.size(); ++i) {
    host::Place p = atlas.PlaceAt(i);
    std::string stored = atlas.FoldedNameAt(i);
    Identity id{p.latitude, p.longitude, static_cast<int64_t>(p.population), p.name};
    if (atlas.Fold("name", p.name) == stored) own.insert(id);
    else alternates.emplace_back(id, stored);
    if (i > 0) {
      EXPECT_LE(atlas.FoldedNameAt(i - 1), stored) << "not sorted at " << p.name;
    }
  }
  size_t orphans = 0;
  for (const auto& [id, stored] : alternates)
    if (!own.count(id) && ++orphans <= 10)
      ADD_FAILURE() << std::get<3>(id) << " is stored as '" << stored << "' and under no own name";
  EXPECT_EQ(orphans, 0u);
}

TEST(Atlas, EveryZoneIsOneOfTheSystemDatabase) {
  std::vector<std::string> zones = TheAtlas().Zones();
  EXPECT_GT(zones.size(), 300u);
  for (const std::string& z : zones) EXPECT_NO_THROW(host::TimeZone::Find("zone", z)) << z;
  EXPECT_NE(TheAtlas().Sources().find("GeoNames"), std::string::npos);
  EXPECT_GT(TheAtlas().size(), 130000u);
}

TEST(Atlas, RefusesFilesThatAreNotAtlases) {
  std::ifstream in(ORBEXA_ATLAS_PATH, std::ios::binary);
  std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 1000u);
  std::string bad_magic = whole;
  bad_magic[0] = 'X';
  const std::pair<std::string, const char*> cases[] = {
      {"", "too short"},
      {whole.substr(0, 63), "too short"},
      {bad_magic, "no atlas mark"},
      {whole.substr(0, whole.size() / 2), "its size"},
  };
  auto path = std::filesystem::temp_directory_path() / "orbexa-atlas-test.bin";
  for (const auto& [bytes, why] : cases) {
    SCOPED_TRACE(why);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    try {
      Atlas a(path.string());
      ADD_FAILURE() << "accepted";
    } catch (const MachineError& e) {
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove(path);
  EXPECT_THROW(Atlas("/nonexistent/atlas.bin"), MachineError);
}

}  // namespace

namespace {

// Border towns and places whose zone the tz database split off or changed lately, with the
// zone it gives them today. A zone taken from the boundary of a coordinate goes wrong at a
// border (Ushuaia got Chile's zone) and misses the zones made lately (Ciudad Juárez, 2022);
// the gazetteer's own zone of each place does not.
TEST(Atlas, BorderTownsHaveTheirOwnZones) {
  struct Case {
    const char* query;
    const char* country;
    const char* zone;
  };
  const Case cases[] = {
      {"Ushuaia", "AR", "America/Argentina/Ushuaia"},
      {"Rio Gallegos", "AR", "America/Argentina/Rio_Gallegos"},
      {"Punta Arenas", "CL", "America/Punta_Arenas"},
      {"Juárez, MX", "MX", "America/Ciudad_Juarez"},
      {"Ojinaga", "MX", "America/Ojinaga"},
      {"El Paso", "US", "America/Denver"},
      {"Nogales, Sonora", "MX", "America/Hermosillo"},
      {"Nogales, Arizona", "US", "America/Phoenix"},
      {"Tijuana", "MX", "America/Tijuana"},
      {"Mexicali", "MX", "America/Tijuana"},
      {"San Diego", "US", "America/Los_Angeles"},
      {"Piedras Negras", "MX", "America/Matamoros"},
      {"Chetumal", "MX", "America/Cancun"},
      {"Hermosillo", "MX", "America/Hermosillo"},
      {"Mazatlan", "MX", "America/Mazatlan"},
      {"Kaliningrad", "RU", "Europe/Kaliningrad"},
      {"Chita, RU", "RU", "Asia/Chita"},
      {"Volgograd", "RU", "Europe/Volgograd"},
      {"Saratov", "RU", "Europe/Saratov"},
      {"Ulyanovsk", "RU", "Europe/Ulyanovsk"},
      {"Astrakhan", "RU", "Europe/Astrakhan"},
      {"Barnaul", "RU", "Asia/Barnaul"},
      {"Tomsk", "RU", "Asia/Tomsk"},
      {"Yuzhno-Sakhalinsk", "RU", "Asia/Sakhalin"},
      {"Kyiv", "UA", "Europe/Kyiv"},
      {"Simferopol", "UA", "Europe/Simferopol"},
      {"Chisinau", "MD", "Europe/Chisinau"},
      {"Tiraspol", "MD", "Europe/Chisinau"},
      {"Lhasa", "CN", "Asia/Shanghai"},
      {"Urumqi", "CN", "Asia/Urumqi"},
      {"Kostanay", "KZ", "Asia/Qostanay"},
      {"Kyzylorda", "KZ", "Asia/Qyzylorda"},
      {"Caracas", "VE", "America/Caracas"},
      {"Pyongyang", "KP", "Asia/Pyongyang"},
      {"Apia", "WS", "Pacific/Apia"},
      {"Whitehorse", "CA", "America/Whitehorse"},
      {"Dawson City", "CA", "America/Dawson"},
      {"Fort Nelson", "CA", "America/Fort_Nelson"},
      {"Nuuk", "GL", "America/Nuuk"},
      {"Casablanca", "MA", "Africa/Casablanca"},
      {"Gaza", "PS", "Asia/Gaza"},
      {"Hebron", "PS", "Asia/Hebron"},
      {"Juba", "SS", "Africa/Juba"},
      {"Khartoum", "SD", "Africa/Khartoum"},
      {"Kathmandu", "NP", "Asia/Kathmandu"},
      {"Windsor, Ontario", "CA", "America/Toronto"},
      {"Detroit", "US", "America/Detroit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const host::PlaceMatches m = TheAtlas().Find("name", c.query, 1);
    ASSERT_FALSE(m.places.empty());
    EXPECT_EQ(m.places[0].country_code, c.country);
    EXPECT_EQ(m.places[0].zone, c.zone);
    // The zone is one of the system's tz database, so a chart there can be cast.
    EXPECT_NO_THROW(host::TimeZone::Find("zone", m.places[0].zone));
  }
}

// The names people type in their own languages find the place, shown under its own name, once.
TEST(Atlas, AlternateNamesFindThePlaceOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"Warszawa", "Warsaw"}, {"Wien", "Vienna"},          {"Lisboa", "Lisbon"},
      {"München", "Munich"},  {"Muenchen", "Munich"},      {"Roma, IT", "Rome"},
      {"Ciudad Juarez", "Juárez"}, {"Ciudad Juárez", "Juárez"}, {"Praha", "Prague"},
  };
  for (const auto& [typed, name] : cases) {
    SCOPED_TRACE(typed);
    const host::PlaceMatches m = TheAtlas().Find("name", typed, 20);
    ASSERT_FALSE(m.places.empty());
    EXPECT_EQ(m.places[0].name, name);
    EXPECT_TRUE(m.places[0].exact);
    size_t same = 0;
    for (const host::Place& p : m.places)
      same += p.name == name && p.latitude == m.places[0].latitude;
    EXPECT_EQ(same, 1u);
  }
  // A place's own name comes before another place's alternate one.
  const host::PlaceMatches nogales = TheAtlas().Find("name", "Nogales, US", 5);
  ASSERT_FALSE(nogales.places.empty());
  EXPECT_EQ(nogales.places[0].name, "Nogales");
  // A prefix that a place's own name and its alternate both begin with lists it once.
  const host::PlaceMatches war = TheAtlas().Find("name", "Wars", 50);
  size_t warsaw = 0;
  for (const host::Place& p : war.places) warsaw += p.name == "Warsaw" && p.country_code == "PL";
  EXPECT_EQ(warsaw, 1u);
}

}  // namespace
