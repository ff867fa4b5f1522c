// SPDX-License-Identifier: MIT
// The relationship chart of two people: mean instant at the mean place, written as texts cut
// to whole minutes and computed from them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "birth_texts.h"
#include "derived_internal.h"
#include "chart_fixture.h"

using namespace charttest;

namespace {

struct Couple {
  RltMeld object;
  Couple(const Birth& a, const Birth& b, DEFAULTS d = Settings()) {
    object.chart1 = Chart(a, d);
    object.chart2 = Chart(b, d);
    object.defaults = d;
  }
  Couple(const Couple&) = delete;
};

// The mean longitude is taken on the circle: 179 east and 179 west meet on the 180-degree
// meridian (written with w), Tokyo and Los Angeles in the Pacific, not near Tunisia; places
// within 180 degrees of each other keep the plain mean. A mean zone, latitude and longitude of 0
// are written with w, n and w.
TEST(Relationship, MeanPlaceAcrossTheDateLine) {
  struct Case {
    const char *lon1, *lon2, *mean;
  } cases[] = {{"179e00", "179w00", "180w00"}, {"139e42", "118w15", "169w16"},
               {"010e00", "010w00", "000w00"}, {"170w00", "010e00", "080w00"},
               {"100e00", "079w00", "010e30"}};
  for (const Case& k : cases) {
    Couple c({"A", 1, 3, 1970, "120000", "00w00", k.lon1, "10n00"},
             {"B", 1, 3, 1972, "120000", "00w00", k.lon2, "10s00"});
    c.object.calc_rltship();
    const RADIX& r = c.object.result;
    EXPECT_STREQ(r.lon_txt, k.mean) << k.lon1 << " " << k.lon2;
    EXPECT_STREQ(r.lat_txt, "00n00");
    EXPECT_STREQ(r.zone_txt, "00w00");
    EXPECT_EQ(V(r.geolat), 0.0);
    EXPECT_EQ(V(r.chart_state), 2);
    EXPECT_EQ(c.object.defaults.combined, 1);
  }
}

TEST(Relationship, MeanPlaceLongitudeOfSeveral) {
  using orbexa::derived::mean_place_longitude;
  const double within[] = {10, 20, 60};
  EXPECT_EQ(mean_place_longitude(within, 3), 30.0);
  const double across[] = {170, -170, 175};  // west positive: 170 W, 170 E, 175 W
  EXPECT_NEAR(mean_place_longitude(across, 3), 178.317, 0.001);
  const double two[] = {-139.7, 118.2};
  EXPECT_NEAR(mean_place_longitude(two, 2), 169.25, 1e-12);
  const double even[] = {0, 120, -120};  // cancelling vectors keep the plain mean
  EXPECT_EQ(mean_place_longitude(even, 3), 0.0);
}

// The mean instant on the local clock of the mean zone; the chart computed from the texts.
TEST(Relationship, MeanInstantAndZone) {
  Couple c({"A", 21, 3, 1961, "221500", "03e00", "030e20", "50n27"},
           {"B", 2, 11, 1966, "063000", "04e00", "037e37", "55n44"});
  c.object.calc_rltship();
  const RADIX& r = c.object.result;
  EXPECT_STREQ(r.zone_txt, "03e30");
  EXPECT_EQ(V(r.zone), -3.5);
  const double mean = (c.object.chart1.jd + c.object.chart2.jd) / 2;
  EXPECT_NEAR(V(r.jd), mean, 1.0 / 86400);
  EXPECT_NEAR(InstantOf(r.date_txt, r.time_txt, r.zone_txt), mean, 1.0 / 86400);
  // Whole minutes of the mean latitude and longitude: 53 05.5 north, 33 58.5 east.
  EXPECT_STREQ(r.lat_txt, "53n05");
  EXPECT_STREQ(r.lon_txt, "033e58");
  EXPECT_EQ(V(r.chart_state), 2);
  EXPECT_EQ(V(r.lon[BODY_ASC]), V(r.asc));
  EXPECT_EQ(V(r.lon[BODY_MC]), V(r.mc));
  EXPECT_EQ(V(r.cusp[13]), V(r.cusp[1]));
  // The same chart as one cast by hand from those texts.
  RADIX by_hand = r;
  DEFAULTS d = c.object.defaults;
  calcmap(&by_hand, &d);
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(V(by_hand.lon[i]), V(r.lon[i])) << i;
}

// Names of 30 characters each: the first 18 of each joined by " & ", 39 characters. Short
// names are taken whole.
TEST(Relationship, Names) {
  const std::string a(30, 'a'), b(30, 'b');
  Couple c({a.c_str(), 1, 3, 1970, "120000", "00w00", "000w00", "10n00"},
           {b.c_str(), 1, 3, 1972, "120000", "00w00", "000w00", "10n00"});
  c.object.calc_rltship();
  EXPECT_EQ(std::string(c.object.result.name_txt), std::string(18, 'a') + " & " + std::string(18, 'b'));
  std::strcpy(c.object.chart1.name_txt, "Ana");
  std::memset(c.object.chart2.name_txt, 'z', sizeof c.object.chart2.name_txt);  // no terminator
  c.object.calc_rltship();
  EXPECT_EQ(std::string(c.object.result.name_txt), "Ana & " + std::string(18, 'z'));
}

// Texts are written within their widths whatever the values: a value too large for its digits
// is cut at the width and the next field keeps its bytes.
TEST(Relationship, TextsStayWithinTheirWidths) {
  struct Case {
    void (*write)(char*, size_t, double);
    size_t size;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {orbexa::texts::write_zone, 6, -3.5, "03e30"},
      {orbexa::texts::write_zone, 6, 0.0, "00w00"},
      {orbexa::texts::write_zone, 6, 150.25, "150w1"},
      {orbexa::texts::write_zone, 6, 1e300, "99999"},
      {orbexa::texts::write_zone, 6, std::nan(""), "00e00"},
      {orbexa::texts::write_longitude, 7, -43.25, "043e15"},
      {orbexa::texts::write_longitude, 7, 1234.5, "1234w3"},
      {orbexa::texts::write_latitude, 6, -22.9, "22s53"},
      {orbexa::texts::write_latitude, 6, -1e9, "99999"},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    c.write(buffer, c.size, c.value);
    EXPECT_STREQ(buffer, c.text) << c.value;
    for (size_t i = c.size; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << c.value;
  }
  // Dates of absurd day numbers, and of years that do not fit four places: empty texts.
  char date[12], time[10];
  std::memset(date, '#', sizeof date);
  std::memset(time, '#', sizeof time);
  EXPECT_FALSE(orbexa::texts::write_date_time(1e300, date, 9, time, 7));
  EXPECT_STREQ(date, "");
  EXPECT_STREQ(time, "");
  for (int year : {-20000, -1000, 10000}) {
    std::memset(date, '#', sizeof date);
    EXPECT_FALSE(orbexa::texts::write_date_time(to_julian(12, 1, 1, static_cast<int16_t>(year)),
                                                date, 9, time, 7))
        << year;
    EXPECT_STREQ(date, "") << year;
    EXPECT_STREQ(time, "") << year;
  }
  EXPECT_TRUE(orbexa::texts::write_date_time(to_julian(12, 31, 12, 9999), date, 9, time, 7));
  EXPECT_EQ(std::strlen(date), 8u);
  EXPECT_STREQ(time, "120000");
  EXPECT_EQ(date[9], '#');
  EXPECT_EQ(time[7], '#');
  // And through the relationship chart: absurd zones and longitudes of the source charts.
  Couple c({"A", 1, 3, 1970, "120000", "00w00", "000w00", "10n00"},
           {"B", 1, 3, 1972, "120000", "00w00", "000w00", "10n00"});
  c.object.chart1.zone = c.object.chart2.zone = 4000;
  c.object.chart1.geolon = c.object.chart2.geolon = -25000;
  c.object.calc_rltship();
  EXPECT_EQ(std::strlen(c.object.result.zone_txt), 5u);
  EXPECT_EQ(std::strlen(c.object.result.lon_txt), 6u);
  EXPECT_STREQ(c.object.result.lat_txt, "10n00");
}

// The last half second of a day is 0h of the next day, not 24h of this one; half a second
// earlier stays on the day. The dates in the table library's own order.
TEST(Relationship, LastHalfSecondOfADayCarriesIntoTheNext) {
  char date[9], time[7], expected[9];
  const double midnight = to_julian(0, 1, 3, 2024);
  EXPECT_TRUE(orbexa::texts::write_date_time(midnight - 0.3 / 86400, date, 9, time, 7));
  dtos(expected, 1, 3, 2024);
  EXPECT_STREQ(date, expected);
  EXPECT_STREQ(time, "000000");
  EXPECT_TRUE(orbexa::texts::write_date_time(midnight - 0.7 / 86400, date, 9, time, 7));
  dtos(expected, 29, 2, 2024);
  EXPECT_STREQ(date, expected);
  EXPECT_STREQ(time, "235959");
  // The last day of a year into the first of the next.
  EXPECT_TRUE(
      orbexa::texts::write_date_time(to_julian(24, 31, 12, 1999) - 0.1 / 86400, date, 9, time, 7));
  dtos(expected, 1, 1, 2000);
  EXPECT_STREQ(date, expected);
  EXPECT_STREQ(time, "000000");
}

// Charts never computed: a result computed from their zero fields.
TEST(Relationship, SourceChartsNeverComputed) {
  RltMeld o;
  std::memset(&o.chart1, 0, sizeof o.chart1);
  std::memset(&o.chart2, 0, sizeof o.chart2);
  o.defaults = Settings();
  o.calc_rltship();
  EXPECT_EQ(V(o.result.chart_state), 2);
  EXPECT_STREQ(o.result.zone_txt, "00w00");
  EXPECT_STREQ(o.result.name_txt, " & ");
  EXPECT_EQ(std::strlen(o.result.date_txt), 8u);
}

}  // namespace
