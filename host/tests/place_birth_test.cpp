// SPDX-License-Identifier: MIT
// A birth at a named place: the place taken, the coordinates and the offset that reach the
// chart record, the universal time they give, and the refusals.
#include "engine/places/place_birth.h"

#include <gtest/gtest.h>

#include "engine/text/errors.h"
#include "utc_seconds.h"

namespace {

using host::PlacedBirth;

const host::Atlas& TheAtlas() {
  static host::Atlas atlas(ORBEXA_ATLAS_PATH);
  return atlas;
}

struct Case {
  const char* place;
  host::CivilDate date;
  host::ClockTime time;
  std::optional<bool> dst;
  const char* name;     // of the place taken
  const char* country;  // its code
  int zone_minutes;     // east
  bool daylight;
  int lon, lat;         // arc minutes, east and north positive
  const char* ut;       // universal time of the birth
};

TEST(PlaceBirth, CoordinatesAndOffsetThatReachTheRecord) {
  const Case cases[] = {
      {"Lisbon", {14, 7, 1988}, {6, 45, 0}, {}, "Lisbon", "PT", 60, true, -548, 2323,
       "1988-07-14 05:45:00"},
      {"Lisbon, PT", {15, 1, 1993}, {12, 0, 0}, {}, "Lisbon", "PT", 60, false, -548, 2323,
       "1993-01-15 11:00:00"},
      {"London", {15, 1, 1969}, {12, 0, 0}, {}, "London", "GB", 60, false, -8, 3091,
       "1969-01-15 11:00:00"},
      {"Chicago", {27, 4, 1980}, {1, 30, 0}, {}, "Chicago", "US", -360, false, -5259, 2511,
       "1980-04-27 07:30:00"},
      {"Chicago", {27, 4, 1980}, {2, 30, 0}, true, "Chicago", "US", -300, true, -5259, 2511,
       "1980-04-27 07:30:00"},
      {"Chicago", {27, 4, 1980}, {2, 30, 0}, false, "Chicago", "US", -360, false, -5259, 2511,
       "1980-04-27 08:30:00"},
      {"Kathmandu", {1, 6, 1985}, {12, 0, 0}, {}, "Kathmandu", "NP", 330, false, 5119, 1662,
       "1985-06-01 06:30:00"},
      {"Kathmandu", {1, 6, 1986}, {12, 0, 0}, {}, "Kathmandu", "NP", 345, false, 5119, 1662,
       "1986-06-01 06:15:00"},
      {"Moscow", {15, 1, 2012}, {12, 0, 0}, {}, "Moscow", "RU", 240, false, 2257, 3345,
       "2012-01-15 08:00:00"},
      {"Sao Paulo", {15, 1, 2015}, {12, 0, 0}, {}, "São Paulo", "BR", -120, true, -2798, -1413,
       "2015-01-15 14:00:00"},
      {"New York", {3, 11, 1972}, {23, 10, 0}, {}, "New York City", "US", -300, false, -4440,
       2443, "1972-11-04 04:10:00"},
      {"Sydney", {10, 2, 1979}, {15, 20, 0}, {}, "Sydney", "AU", 660, true, 9072, -2032,
       "1979-02-10 04:20:00"},
      {"Tromso", {3, 2, 1969}, {10, 20, 0}, {}, "Tromsø", "NO", 60, false, 1137, 4179,
       "1969-02-03 09:20:00"},
      // Lisbon's local mean time, -0:36:45, to the nearest minute the record holds.
      {"Lisbon", {1, 1, 1900}, {12, 0, 0}, {}, "Lisbon", "PT", -37, false, -548, 2323,
       "1900-01-01 12:36:45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.place << " " << host::ShowDate(c.date) << " "
                                    << host::ShowTime(c.time));
    PlacedBirth b = host::PlaceBirth(TheAtlas(), "--place", c.place, c.date, c.time, "--time",
                                     host::ShowTime(c.time), c.dst);
    EXPECT_EQ(b.place.name, c.name);
    EXPECT_EQ(b.place.country_code, c.country);
    EXPECT_EQ(b.zone_minutes, c.zone_minutes);
    EXPECT_EQ(b.reading.daylight, c.daylight);
    EXPECT_EQ(b.longitude_minutes, c.lon);
    EXPECT_EQ(b.latitude_minutes, c.lat);
    EXPECT_EQ(b.reading.utc_seconds, hosttest::UtcSeconds(c.ut)) << c.ut;
  }
}

TEST(PlaceBirth, NamesThePlaceTakenAndTheOthersOfItsName) {
  PlacedBirth b = host::PlaceBirth(TheAtlas(), "--place", "Springfield", {1, 6, 1990},
                                   {12, 0, 0}, "--time", "12:00", {});
  EXPECT_EQ(b.place.region_code, "MO");  // the most populous Springfield
  EXPECT_EQ(b.others.size(), host::kOtherPlacesShown);
  EXPECT_GT(b.others_total, b.others.size());
  for (const host::Place& p : b.others) EXPECT_EQ(p.name, "Springfield");
  std::string others = host::OtherPlacesLine(b);
  EXPECT_EQ(others.rfind("Other places of the name: Springfield, MA, US; Springfield, IL, US", 0), 0u)
      << others;
  EXPECT_NE(others.find("more: orbexa place NAME)"), std::string::npos) << others;
  std::string line = host::PlaceLine(b);
  EXPECT_EQ(line.rfind("Springfield, Missouri (MO), US (United States), 37\xC2\xB0" "13'N 93\xC2\xB0"
                       "18'W, America/Chicago UTC-05:00 (CDT, daylight time), tz database ", 0),
            0u)
      << line;

  PlacedBirth only = host::PlaceBirth(TheAtlas(), "--place", "Tromso", {3, 2, 1969},
                                      {10, 20, 0}, "--time", "10:20", {});
  EXPECT_TRUE(only.others.empty());
  EXPECT_EQ(host::OtherPlacesLine(only), "");
}

TEST(PlaceBirth, RefusesAnUnknownPlaceAndAnAmbiguousTime) {
  try {
    host::PlaceBirth(TheAtlas(), "--place", "Xyzzyville", {1, 1, 2000}, {12, 0, 0}, "--time",
                     "12:00", {});
    ADD_FAILURE() << "found";
  } catch (const host::InputError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("--place: 'Xyzzyville' is not a place", 0), 0u) << e.what();
  }
  try {
    host::PlaceBirth(TheAtlas(), "--place", "Berlin", {31, 10, 2021}, {2, 30, 0}, "--time",
                     "02:30", {});
    ADD_FAILURE() << "chose";
  } catch (const host::InputError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("--time: '02:30' in Europe/Berlin happened twice", 0),
              0u)
        << e.what();
  }
}

}  // namespace
