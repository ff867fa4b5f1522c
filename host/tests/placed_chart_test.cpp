// SPDX-License-Identifier: MIT
// Charts and records from a place name and a local clock time, through the built program: the
// universal time and the coordinates that reach the record for a table of historical offsets,
// the place taken and its zone in the header, and the refusals (exit 2, nothing written).
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_program.h"
#include "utc_seconds.h"

using hosttest::Result;
using hosttest::Sandbox;

namespace {

// Julian day of a universal time, by the C library's reckoning (see utc_seconds.h).
double JulianDay(const char* ut) { return hosttest::UtcSeconds(ut) / 86400.0 + 2440587.5; }

struct Case {
  std::vector<std::string> args;  // after chart --json
  const char* ut;                 // universal time of the birth
  const char* zone;               // the record's texts
  const char* lon;
  const char* lat;
  const char* taken;              // IANA zone named in the header ("" for none)
};

TEST(PlacedChart, HistoricalOffsetsReachTheRecord) {
  const Case cases[] = {
      {{"--date", "1972-11-03", "--time", "23:10", "--place", "New York"},
       "1972-11-04 04:10:00", "05w00", "074w00", "40n43", "America/New_York"},
      {{"--date", "1979-02-10", "--time", "15:20", "--place", "Sydney"},
       "1979-02-10 04:20:00", "11e00", "151e12", "33s52", "Australia/Sydney"},
      {{"--date", "1969-02-03", "--time", "10:20", "--place", "Tromso"},
       "1969-02-03 09:20:00", "01e00", "018e57", "69n39", "Europe/Oslo"},
      // British Standard Time: UTC+1 all year from 1968 to 1971.
      {{"--date", "1970-01-15", "--time", "12:00", "--place", "London, GB"},
       "1970-01-15 11:00:00", "01e00", "000w08", "51n31", "Europe/London"},
      // Lisbon kept Central European Time from 1992 to 1996, UTC+1 in winter.
      {{"--date", "1993-01-15", "--time", "12:00", "--place", "Lisbon, PT"},
       "1993-01-15 11:00:00", "01e00", "009w08", "38n43", "Europe/Lisbon"},
      {{"--date", "1997-01-15", "--time", "12:00", "--place", "Lisbon"},
       "1997-01-15 12:00:00", "00w00", "009w08", "38n43", "Europe/Lisbon"},
      // Chicago went to daylight time at 02:00 on 1980-04-27.
      {{"--date", "1980-04-27", "--time", "01:30", "--place", "Chicago"},
       "1980-04-27 07:30:00", "06w00", "087w39", "41n51", "America/Chicago"},
      {{"--date", "1980-04-27", "--time", "03:30", "--place", "Chicago"},
       "1980-04-27 08:30:00", "05w00", "087w39", "41n51", "America/Chicago"},
      // The gap and the overlap, chosen with --dst.
      {{"--date", "1980-04-27", "--time", "02:30", "--place", "Chicago", "--dst", "yes"},
       "1980-04-27 07:30:00", "05w00", "087w39", "41n51", "America/Chicago"},
      {{"--date", "2021-10-31", "--time", "02:30", "--place", "Berlin", "--dst", "no"},
       "2021-10-31 01:30:00", "01e00", "013e25", "52n31", "Europe/Berlin"},
      {{"--date", "1985-06-01", "--time", "12:00", "--place", "Kathmandu"},
       "1985-06-01 06:30:00", "05e30", "085e19", "27n42", "Asia/Kathmandu"},
      {{"--date", "1986-06-01", "--time", "12:00", "--place", "Kathmandu"},
       "1986-06-01 06:15:00", "05e45", "085e19", "27n42", "Asia/Kathmandu"},
      {{"--date", "2012-01-15", "--time", "12:00", "--place", "Moscow"},
       "2012-01-15 08:00:00", "04e00", "037e37", "55n45", "Europe/Moscow"},
      {{"--date", "2015-01-15", "--time", "12:00", "--place", "Moscow"},
       "2015-01-15 09:00:00", "03e00", "037e37", "55n45", "Europe/Moscow"},
      // Brazilian summer time, typed without the accent; none after 2019.
      {{"--date", "2015-01-15", "--time", "12:00", "--place", "Sao Paulo"},
       "2015-01-15 14:00:00", "02w00", "046w38", "23s33", "America/Sao_Paulo"},
      // Its clocks went forward at midnight: 00:30 of 2014-10-19 was skipped.
      {{"--date", "2014-10-19", "--time", "00:30", "--place", "Sao Paulo", "--dst", "yes"},
       "2014-10-19 02:30:00", "02w00", "046w38", "23s33", "America/Sao_Paulo"},
      {{"--date", "2020-01-15", "--time", "12:00", "--place", "Sao Paulo"},
       "2020-01-15 15:00:00", "03w00", "046w38", "23s33", "America/Sao_Paulo"},
      // Typed coordinates win over the atlas, rounded to the arc minute (46.6333 is 46°37.998').
      {{"--date", "2015-01-15", "--time", "12:00", "--place", "Lisbon", "--lon", "-46.6333",
        "--lat", "-23.5499"},
       "2015-01-15 12:00:00", "00w00", "046w38", "23s33", "Europe/Lisbon"},
      // An IANA name for --zone, and the zone of the nearest place for bare coordinates.
      {{"--date", "1969-01-15", "--time", "12:00", "--lon", "2.35", "--lat", "48.85", "--zone",
        "Europe/London"},
       "1969-01-15 11:00:00", "01e00", "002e21", "48n51", "Europe/London"},
      {{"--date", "1990-06-01", "--time", "12:00", "--lon", "2.35", "--lat", "48.85"},
       "1990-06-01 10:00:00", "02e00", "002e21", "48n51", "Europe/Paris"},
      // An offset typed as before: no zone named.
      {{"--date", "1990-06-01", "--time", "12:00", "--place", "Lisbon", "--zone", "-3"},
       "1990-06-01 15:00:00", "03w00", "009w08", "38n43", ""},
  };
  Sandbox box;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"chart", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(testing::Message() << c.args[1] << " " << c.args[3] << " " << c.args[5]);
    Result r = box.Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["person"]["zone"], std::string(c.zone));
    EXPECT_EQ(j["person"]["longitude"], std::string(c.lon));
    EXPECT_EQ(j["person"]["latitude"], std::string(c.lat));
    EXPECT_NEAR(j["record"]["julian_day"].get<double>(), JulianDay(c.ut), 1e-6);
    if (*c.taken) {
      EXPECT_EQ(j["birth_source"]["zone"]["name"], c.taken);
      EXPECT_FALSE(j["birth_source"]["tz_database"].get<std::string>().empty());
    } else {
      EXPECT_FALSE(j.contains("birth_source") && j["birth_source"].contains("zone"));
    }
  }
}

TEST(PlacedChart, HeaderNamesThePlaceTheZoneAndTheOthersOfTheName) {
  Sandbox box;
  Result r = box.Run({"chart", "--date", "1988-07-14", "--time", "06:45", "--place", "Lisbon"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nPlace taken: Lisbon, Lisbon (14), PT (Portugal), 38\xC2\xB0" "43'N "
                       "9\xC2\xB0" "08'W\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\nOther places of the name: Lisbon, ME, US; "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nZone: Europe/Lisbon UTC+01:00 (WEST, daylight time), tz database "),
            std::string::npos)
      << r.out;

  r = box.Run({"chart", "--json", "--date", "1990-06-01", "--time", "12:00", "--place",
               "Springfield, IL"});
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["birth_source"]["place"]["region_code"], "IL");
  EXPECT_EQ(j["birth_source"]["zone"]["daylight"], true);
  EXPECT_EQ(j["person"]["place"], "Springfield");
  EXPECT_EQ(j["person"]["country"], "US");
  r = box.Run({"chart", "--json", "--date", "1990-06-01", "--time", "12:00", "--place",
               "Lisbon", "--country", "US"});
  ASSERT_EQ(r.status, 0) << r.err;
  j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["birth_source"]["place"]["country_code"], "US");
  EXPECT_EQ(j["birth_source"]["zone"]["name"], "America/New_York");

  // A name the record's code page cannot spell is kept in plain letters.
  r = box.Run({"chart", "--json", "--date", "1990-06-01", "--time", "12:00", "--place", "Lodz"});
  ASSERT_EQ(r.status, 0) << r.err;
  j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["birth_source"]["place"]["name"], "\xC5\x81\xC3\xB3" "d\xC5\xBA");
  EXPECT_EQ(j["person"]["place"], "Lodz");
}

TEST(PlacedChart, TableAddFillsTheRecordFromTheAtlas) {
  Sandbox box;
  Result r = box.Run({"table", "add", "tromso", "--date", "1969-02-03", "--time", "10:20",
                      "--place", "Tromso", "--name", "T"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Zone: Europe/Oslo UTC+01:00"), std::string::npos) << r.out;
  r = box.Run({"table", "show", "tromso", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["place"], "Troms\xC3\xB8");
  EXPECT_EQ(j["country"], "NO");
  EXPECT_EQ(j["zone"], "01e00");
  EXPECT_EQ(j["longitude"], "018e57");
  EXPECT_EQ(j["latitude"], "69n39");
}

TEST(PlacedChart, ReturnsOnTheClockInForceAtTheReturn) {
  Sandbox box;
  // Born in Lisbon's summer time; a record whose offset is not Lisbon's keeps its offset.
  ASSERT_EQ(box.Run({"table", "add", "ana", "--date", "1988-07-14", "--time", "06:45", "--place",
                     "Lisbon"}).status, 0);
  ASSERT_EQ(box.Run({"table", "add", "fixed", "--date", "1988-07-14", "--time", "06:45", "--lon",
                     "-9.13", "--lat", "38.72", "--zone", "+2"}).status, 0);
  auto Json = [&](const std::vector<std::string>& args) {
    Result r = box.Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
  };
  // The same instant on three clocks: Lisbon's winter time, a typed offset, Kathmandu's.
  nlohmann::json winter = Json({"return", "lunar", "ana", "--after", "2025-01-01", "--json"});
  nlohmann::json typed =
      Json({"return", "lunar", "ana", "--after", "2025-01-01", "--zone", "+1", "--json"});
  nlohmann::json nepal = Json(
      {"return", "lunar", "ana", "--after", "2025-01-01", "--zone", "Asia/Kathmandu", "--json"});
  EXPECT_EQ(winter["moment"]["zone"], "00w00");
  EXPECT_EQ(winter["return_place"]["zone"]["name"], "Europe/Lisbon");
  EXPECT_EQ(winter["return_place"]["zone"]["daylight"], false);
  EXPECT_EQ(typed["moment"]["zone"], "01e00");
  EXPECT_FALSE(typed.contains("return_place"));
  EXPECT_EQ(nepal["moment"]["zone"], "05e45");
  EXPECT_EQ(winter["universal_time"], typed["universal_time"]);
  EXPECT_EQ(winter["universal_time"], nepal["universal_time"]);
  EXPECT_EQ(winter["universal_time"]["time"], winter["moment"]["time"]);

  nlohmann::json fixed = Json({"return", "lunar", "fixed", "--after", "2025-01-01", "--json"});
  EXPECT_EQ(fixed["moment"]["zone"], "02e00");
  EXPECT_FALSE(fixed.contains("return_place"));

  // A list follows the clock through the change to summer time (2025-03-30).
  Result list = box.Run({"return", "lunar", "ana", "--after", "2025-03-01", "--count", "2"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find(" UTC+00:00\n2025-04-"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find(" UTC+01:00\n"), std::string::npos) << list.out;

  // A relocated return: the atlas's coordinates and zone of --place reach the cast record.
  nlohmann::json moved = Json({"return", "solar", "ana", "--year", "2025", "--place", "Sao Paulo",
                               "--chart", "--json"});
  EXPECT_EQ(moved["moment"]["zone"], "03w00");
  EXPECT_EQ(moved["return_place"]["place"]["country_code"], "BR");
  EXPECT_NEAR(moved["record"]["geolat"].get<double>(), -(23 + 33 / 60.0) * M_PI / 180, 1e-9);
  nlohmann::json home = Json({"return", "solar", "ana", "--year", "2025", "--json"});
  EXPECT_EQ(home["moment"]["zone"], "01e00");
  EXPECT_NEAR(moved["record"]["julian_day"].get<double>(), home["julian_day"].get<double>(), 1e-9);

  Result bad = box.Run({"return", "solar", "ana", "--year", "2025", "--place", "Xyzzyville"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind("orbexa: error: --place: 'Xyzzyville' is not a place", 0), 0u) << bad.err;
}

TEST(PlacedChart, RefusalsExitTwoAndWriteNothing) {
  struct Refusal {
    std::vector<std::string> args;  // after the date
    const char* message;            // the start of the error's text
  };
  const Refusal refusals[] = {
      {{"--time", "02:30", "--place", "Chicago", "--date", "1980-04-27"},
       "orbexa: error: --time: '02:30' in America/Chicago does not exist"},
      {{"--time", "02:30", "--place", "Berlin", "--date", "2021-10-31"},
       "orbexa: error: --time: '02:30' in Europe/Berlin happened twice"},
      {{"--time", "00:30", "--place", "Sao Paulo", "--date", "2014-10-19"},
       "orbexa: error: --time: '00:30' in America/Sao_Paulo does not exist"},
      {{"--time", "12:00", "--place", "Xyzzyville", "--date", "2000-01-01"},
       "orbexa: error: --place: 'Xyzzyville' is not a place"},
      {{"--time", "12:00", "--lon", "-30", "--lat", "30", "--date", "2000-01-01"},
       "orbexa: error: --zone: missing, and the nearest place of the atlas to 30\xC2\xB0"
       "00'N 30\xC2\xB0" "00'W is "},
      {{"--time", "12:00", "--place", "Lisbon", "--zone", "Europe/Lisbo", "--date", "2000-01-01"},
       "orbexa: error: --zone: 'Europe/Lisbo' is neither an offset"},
      {{"--time", "12:00", "--place", "Lisbon", "--dst", "maybe", "--date", "2000-01-01"},
       "orbexa: error: --dst: 'maybe' is not yes or no"},
  };
  Sandbox box;
  for (const Refusal& f : refusals) {
    SCOPED_TRACE(f.message);
    for (const char* command : {"chart", "add"}) {
      std::vector<std::string> args = {command};
      if (std::string(command) == "add") args = {"table", "add", "k"};
      args.insert(args.end(), f.args.begin(), f.args.end());
      Result r = box.Run(args);
      EXPECT_EQ(r.status, 2) << r.out;
      EXPECT_EQ(r.err.rfind(f.message, 0), 0u) << r.err;
      EXPECT_EQ(r.out, "");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(box.DefaultTable()));
}

}  // namespace
