// SPDX-License-Identifier: MIT
// Transits, progressions, synastry and lunar returns in a row through the program: their JSON
// against the charts the program casts on its own for the same moments, and their bad input.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "examples_fixture.h"
#include "run_program.h"
#include "utc_seconds.h"

using hosttest::Result;
using hosttest::Sandbox;
using nlohmann::json;

namespace {

class Forecast : public hosttest::ExamplesTable {
protected:
  // The same chart: every record value and every body as the program casts it on its own.
  static void ExpectSameChart(const json& a, const json& b) {
    EXPECT_EQ(a["record"], b["record"]);
    EXPECT_EQ(a["bodies"], b["bodies"]);
    EXPECT_EQ(a["cusps"], b["cusps"]);
  }
};

TEST_F(Forecast, TransitsAtAnInstantAreTheChartOfThatMomentAroundTheNatalOne) {
  json t = Json({"transits", "ANA", "--date", "2025-06-01", "--time", "10:00", "--json"});
  EXPECT_EQ(t["kind"], "transits");
  ExpectSameChart(t["natal"], Json({"chart", "ANA", "--json"}));
  // At the birth place, on the birth zone's clock.
  ExpectSameChart(t["transits"], Json({"chart", "--date", "2025-06-01", "--time", "10:00", "--zone",
                                       "-3", "--lon", "046w38", "--lat", "23s33", "--json"}));
  ASSERT_FALSE(t["aspects"].empty());
  for (const json& a : t["aspects"]) {
    double sep = Separation(Lon(t["transits"], a["transiting"]), Lon(t["natal"], a["natal"]));
    EXPECT_NEAR(a["orb"].get<double>(), sep - a["angle"].get<int>(), 1e-9) << a;
    EXPECT_LE(std::fabs(a["orb"].get<double>()), a["orb_allowed"].get<double>()) << a;
  }
  // A place of the atlas gives the transit chart its coordinates and its zone at that time.
  json lisbon = Json({"transits", "ANA", "--date", "2025-07-01", "--time", "12:00", "--place",
                      "Lisbon, PT", "--json"});
  EXPECT_EQ(lisbon["clock"], "Europe/Lisbon");
  EXPECT_EQ(lisbon["moment"]["utc_offset_seconds"], 3600);
  EXPECT_EQ(lisbon["transits"]["record"]["zone"], -1.0);
  // A place whose name the chart table's code page cannot hold is still a place to cast for.
  Result lodz = box.Run({"transits", "ANA", "--date", "2025-06-01", "--place", "Lodz"});
  EXPECT_EQ(lodz.status, 0) << lodz.err;
  EXPECT_NE(lodz.out.find("in Łódź (PL)"), std::string::npos) << lodz.out;
}

TEST_F(Forecast, ThePeriodListsExactAspectsSortedOnTheClockOfTheZone) {
  json p = Json({"transits", "ANA", "--from", "2025-01-01", "--to", "2025-12-31", "--tz",
                 "Europe/Lisbon", "--json"});
  EXPECT_EQ(p["kind"], "transit period");
  const json& events = p["events"];
  ASSERT_GT(events.size(), 1000u);
  double last = -1e9;
  bool summer = false, winter = false;
  for (const json& e : events) {
    double jd = e["jd"].get<double>();
    EXPECT_GE(jd, last);
    last = jd;
    double sep = Separation(e["transiting_longitude"].get<double>(), e["natal_longitude"].get<double>());
    EXPECT_NEAR(sep, e["angle"].get<int>(), 1e-4) << e;
    EXPECT_EQ(e["retrograde"].get<bool>(), e["speed"].get<double>() < 0);
    std::string month = e["local"]["date"].get<std::string>().substr(5, 2);
    int offset = e["local"]["utc_offset_seconds"].get<int>();
    if (month == "07") {
      summer = true;
      EXPECT_EQ(offset, 3600) << e;
    }
    if (month == "01") {
      winter = true;
      EXPECT_EQ(offset, 0) << e;
    }
  }
  EXPECT_TRUE(summer && winter);
  EXPECT_EQ(events.front()["local"]["date"].get<std::string>().substr(0, 4), "2025");
  EXPECT_EQ(events.back()["local"]["date"].get<std::string>().substr(0, 4), "2025");
  // At the minute printed, the chart of that moment shows the aspect within a few arc minutes
  // (the Moon, the fastest, moves half of one in a minute).
  for (size_t i : {size_t(3), events.size() / 2}) {
    const json& e = events[i];
    json at = Json({"transits", "ANA", "--date", e["local"]["date"], "--time", e["local"]["time"],
                    "--tz", "Europe/Lisbon", "--json"});
    double sep = Separation(Lon(at["transits"], e["transiting"]), Lon(at["natal"], e["natal"]));
    EXPECT_NEAR(sep, e["angle"].get<int>(), 0.01) << e;
  }
  // Without --tz or --zone the clock is the birth place's zone (the atlas's nearest place), so
  // João, born in Lisbon in summer time, reads January on winter time; born at sea, the birth
  // offset stands.
  json joao = Json({"transits", "JOAO", "--from", "2025-01-01", "--to", "2025-01-02", "--json"});
  EXPECT_EQ(joao["clock"], "Europe/Lisbon");
  EXPECT_EQ(joao["events"][0]["local"]["utc_offset_seconds"], 0);
  ASSERT_EQ(box.Run({"table", "add", "SEA", "--date", "1990-01-01", "--time", "12:00", "--zone",
                     "-2", "--lon", "-30", "--lat", "0"}).status, 0);
  EXPECT_EQ(Json({"transits", "SEA", "--from", "2025-01-01", "--to", "2025-01-02", "--json"})["clock"],
            "UTC-02:00");
  // A day whose midnight the clocks skipped (São Paulo, 2018-11-04) begins when they jumped;
  // before 1970 the instants round to the nearest minute as after.
  json skipped = Json({"transits", "ANA", "--from", "2018-11-04", "--to", "2018-11-05", "--tz",
                       "America/Sao_Paulo", "--json"});
  ASSERT_FALSE(skipped["events"].empty());
  EXPECT_EQ(skipped["events"][0]["local"]["date"], "2018-11-04");
  json old = Json({"transits", "ANA", "--from", "1960-01-01", "--to", "1960-01-03", "--zone", "0", "--json"});
  ASSERT_FALSE(old["events"].empty());
  for (const json& e : old["events"]) {
    double day = e["julian_day"].get<double>() + 0.5;
    double minutes = std::round((day - std::floor(day)) * 1440);
    std::string hhmm = e["local"]["time"];
    int shown = std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2));
    EXPECT_EQ(static_cast<int>(minutes) % 1440, shown) << e;
  }
  // The text gives the same events, one a line.
  Result text = box.Run({"transits", "ANA", "--from", "2025-01-01", "--to", "2025-01-31", "--no-moon"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("2025-01-04 14:54 UTC-03:00  Mars R     trine"), std::string::npos) << text.out;
}

// Two searches of their own, the library's returns and the host's transits, meet at the same
// minute: the Sun's and the Moon's conjunctions with their natal places are the returns.
TEST_F(Forecast, TheConjunctionsOfTheLuminariesWithTheirNatalPlacesAreTheReturns) {
  json p = Json({"transits", "ANA", "--from", "2025-01-01", "--to", "2025-04-30", "--zone", "0",
                 "--aspects", "conjunction", "--json"});
  auto minute_of = [](const std::string& date, const std::string& hhmm) {
    return hosttest::UtcSeconds((date + " " + hhmm + ":00").c_str()) / 60;
  };
  std::vector<long> sun, moon;
  for (const json& e : p["events"]) {
    if (e["transiting"] == "sun" && e["natal"] == "sun")
      sun.push_back(minute_of(e["local"]["date"], e["local"]["time"]));
    if (e["transiting"] == "moon" && e["natal"] == "moon")
      moon.push_back(minute_of(e["local"]["date"], e["local"]["time"]));
  }
  ASSERT_EQ(sun.size(), 1u);
  ASSERT_EQ(moon.size(), 4u);
  json solar = Json({"return", "solar", "ANA", "--year", "2025", "--zone", "0", "--json"});
  long solar_minute = minute_of(solar["moment"]["date"], solar["moment"]["time"].get<std::string>().substr(0, 5));
  EXPECT_LE(std::labs(solar_minute - sun[0]), 1);
  json lunar = Json({"return", "lunar", "ANA", "--after", "2025-01-01", "--count", "4", "--zone", "0", "--json"});
  for (size_t i = 0; i < 4; ++i) {
    const json& m = lunar["returns"][i];
    long minute = minute_of(m["date"], m["time"].get<std::string>().substr(0, 5));
    EXPECT_LE(std::labs(minute - moon[i]), 1) << m;
  }
}

TEST_F(Forecast, ProgressionsAreTheChartOfTheProgressedDayWithTheAnglesMovedByTheSolarArc) {
  json p = Json({"progress", "ANA", "--date", "2025-03-21", "--json"});
  EXPECT_EQ(p["kind"], "progressions");
  EXPECT_NE(p["method"].get<std::string>().find("solar arc in right ascension"), std::string::npos);
  EXPECT_NEAR(p["age_years"].get<double>(), 30.0, 0.01);
  // Thirty years after birth is thirty days after it, on the birth clock.
  EXPECT_EQ(p["progressed_moment"]["date"], "1995-04-20");
  const json& prog = p["progressed"];
  json day = Json({"chart", "--date", "1995-04-20", "--time", p["progressed_moment"]["time"],
                   "--zone", "-3", "--lon", "046w38", "--lat", "23s33", "--json"});
  // The bodies are that day's; the angles are not that day's but moved from the natal ones.
  for (const char* b : {"sun", "moon", "mercury", "pluto"})
    EXPECT_EQ(Lon(prog, b), Lon(day, b)) << b;
  double arc = p["solar_arc_ra"].get<double>();
  EXPECT_NEAR(arc, Lon(prog, "sun") - Lon(p["natal"], "sun"), 2.5);
  EXPECT_GT(Separation(prog["angles"]["midheaven"]["longitude"].get<double>(),
                       day["angles"]["midheaven"]["longitude"].get<double>()), 1.0);
  double ramc = prog["record"]["ramc"].get<double>(), natal_ramc = p["natal"]["record"]["ramc"].get<double>();
  EXPECT_NEAR(std::remainder(ramc - natal_ramc - arc * M_PI / 180, 2 * M_PI), 0, 1e-9);
  for (const json& a : p["aspects"]) {
    double sep = Separation(Lon(prog, a["progressed"]), Lon(p["natal"], a["natal"]));
    EXPECT_NEAR(a["orb"].get<double>(), sep - a["angle"].get<int>(), 1e-9) << a;
  }
}

TEST_F(Forecast, SynastryIsTheAspectsBetweenTheTwoNatalCharts) {
  json s = Json({"synastry", "ANA", "JOAO", "--json"});
  ExpectSameChart(s["a"], Json({"chart", "ANA", "--json"}));
  ExpectSameChart(s["b"], Json({"chart", "JOAO", "--json"}));
  ASSERT_FALSE(s["aspects"].empty());
  for (const json& a : s["aspects"]) {
    double sep = Separation(Lon(s["a"], a["a"]), Lon(s["b"], a["b"]));
    EXPECT_NEAR(a["orb"].get<double>(), sep - a["angle"].get<int>(), 1e-9) << a;
  }
  // The other way round, the same pairs with the roles exchanged.
  EXPECT_EQ(Json({"synastry", "JOAO", "ANA", "--json"})["aspects"].size(), s["aspects"].size());
}

TEST_F(Forecast, LunarReturnsInARow) {
  json list = Json({"return", "lunar", "ANA", "--after", "2025-01-01", "--count", "13", "--zone",
                    "-12", "--json"});
  ASSERT_EQ(list["returns"].size(), 13u);
  // The first is the one return lunar finds alone.
  json first = Json({"return", "lunar", "ANA", "--after", "2025-01-01", "--zone", "-12", "--json"});
  EXPECT_EQ(list["returns"][0], first["moment"]);
  // West of Greenwich a return late on the local clock is the next day in UT: searched from its
  // own local date, the same return comes again, so the list must not step by one day only.
  json again = Json({"return", "lunar", "ANA", "--after", list["returns"][1]["date"], "--zone",
                     "-12", "--json"});
  EXPECT_EQ(again["moment"], list["returns"][1]);
  for (size_t i = 1; i < 13; ++i)
    EXPECT_GT(list["returns"][i]["date"].get<std::string>(), list["returns"][i - 1]["date"].get<std::string>());
  // Thirteen sidereal months of 27.3 days: the last falls in December.
  EXPECT_EQ(list["returns"][12]["date"].get<std::string>().substr(0, 7), "2025-12");
  Result text = box.Run({"return", "lunar", "ANA", "--after", "2025-01-01", "--count", "2"});
  EXPECT_EQ(text.out, "Lunar returns of Ana Beatriz Souza (ANA):\n2025-01-24 06:47:16 UTC-03:00\n"
                      "2025-02-20 15:17:57 UTC-03:00\nEphemeris: the library's theory\n");
}

TEST_F(Forecast, WholeSignHousesNightFortuneAndRetrogradeNodes) {
  json ws = Json({"chart", "ANA", "--houses", "whole-sign", "--json"});
  EXPECT_EQ(ws["settings"]["houses"], "whole-sign");
  double asc = ws["angles"]["ascendant"]["longitude"].get<double>();
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(ws["cusps"][k]["longitude"].get<double>(),
              std::fmod(std::floor(asc / 30) * 30 + 30 * k, 360.0)) << k;
  EXPECT_TRUE(ws["house_note"].is_null());
  // Chloé was born at night (21:40): the night formula takes ascendant + Sun - Moon; Ana by
  // day (14:30) keeps the day formula.
  for (const char* key : {"CHLOE", "ANA"}) {
    json day = Json({"chart", key, "--json"});
    json night = Json({"chart", key, "--night-fortune", "--json"});
    double a = day["angles"]["ascendant"]["longitude"].get<double>();
    double sun = Lon(day, "sun"), moon = Lon(day, "moon");
    double dayf = std::fmod(a + moon - sun + 720, 360.0), nightf = std::fmod(a + sun - moon + 720, 360.0);
    EXPECT_NEAR(Separation(Lon(day, "fortune"), dayf), 0, 1e-9) << key;
    bool is_night = std::string(key) == "CHLOE";
    EXPECT_NEAR(Separation(Lon(night, "fortune"), is_night ? nightf : dayf), 0, 1e-9) << key;
  }
  // The nodes carry R when the north node moves backwards, as the mean node always does.
  json mean = Json({"chart", "ANA", "--mean-node", "--json"});
  for (const json& b : mean["bodies"])
    if (b["body"] == "north_node" || b["body"] == "south_node") {
      EXPECT_TRUE(b["retrograde"]) << b;
    }
  Result text = box.Run({"chart", "ANA", "--mean-node"});
  EXPECT_NE(text.out.find("North Node R"), std::string::npos) << text.out;
}

TEST_F(Forecast, TheSolarTermsAreTheDefaultAndCanBeLeftOut) {
  json with = Json({"chart", "ANA", "--json"});
  json without = Json({"chart", "ANA", "--no-solar-terms", "--json"});
  // They move the Sun by up to about twenty seconds of arc of nutation and perturbations, and
  // leave the Moon and the angles alone.
  double d = Separation(Lon(with, "sun"), Lon(without, "sun"));
  EXPECT_GT(d, 1.0 / 3600);
  EXPECT_LT(d, 1.0 / 60);
  EXPECT_EQ(Lon(with, "moon"), Lon(without, "moon"));
  EXPECT_EQ(with["angles"], without["angles"]);
}

TEST_F(Forecast, BadInputExitsTwoNamingTheField) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"transits", "NOBODY"}, "key: 'NOBODY'"},
      {{"transits", "ANA", "--date", "2025-02-30"}, "--date: '2025-02-30'"},
      {{"transits", "ANA", "--time", "10:00"}, "--time: give --date with it"},
      {{"transits", "ANA", "--date", "2025-01-01", "--time", "25:00"}, "--time: '25:00'"},
      {{"transits", "ANA", "--date", "2025-03-30", "--time", "01:30", "--tz", "Europe/Lisbon"}, "--time: '01:30'"},
      {{"transits", "ANA", "--tz", "Mars/Olympus"}, "--tz: 'Mars/Olympus'"},
      {{"transits", "ANA", "--tz", "UTC", "--zone", "1"}, "--tz: give --zone or --tz"},
      {{"transits", "ANA", "--place", "Xqzwv"}, "--place"},
      {{"transits", "ANA", "--lon", "10"}, "--lat: missing"},
      {{"transits", "ANA", "--from", "2025-01-01"}, "--to: missing"},
      {{"transits", "ANA", "--from", "2025-13-01", "--to", "2025-12-01"}, "--from: '2025-13-01'"},
      {{"transits", "ANA", "--from", "2025-02-01", "--to", "2025-01-01"}, "--to: '2025-01-01' is before"},
      {{"transits", "ANA", "--from", "1900-01-01", "--to", "2025-01-01"}, "--to: '2025-01-01' is more than a century"},
      {{"transits", "ANA", "--from", "2025-01-01", "--to", "2025-02-01", "--date", "2025-01-01"}, "--from"},
      {{"progress", "ANA"}, "--date"},
      {{"progress", "ANA", "--date", "2025-1-1x"}, "--date: '2025-1-1x'"},
      {{"progress", "NOBODY", "--date", "2025-01-01"}, "key: 'NOBODY'"},
      {{"synastry", "ANA"}, "KEY"},
      {{"synastry", "ANA", "NOBODY"}, "key: 'NOBODY'"},
      {{"return", "lunar", "ANA", "--after", "2025-01-01", "--count", "0"}, "--count: '0'"},
      {{"return", "lunar", "ANA", "--after", "2025-01-01", "--count", "241"}, "--count: '241'"},
      {{"return", "lunar", "ANA", "--after", "2025-01-01", "--count", "2", "--chart"}, "--count"},
      {{"chart", "ANA", "--houses", "whole"}, "--houses: 'whole'"},
      {{"transits", "ANA", "--from", "2025-01-01", "--to", "2025-02-01", "--aspects", "trines"}, "--aspects"},
      {{"transits", "ANA", "--from", "2025-01-01", "--to", "2025-02-01", "--svg", "w.svg"}, "--from"},
      {{"synastry", "ANA", "JOAO", "--aspects", "novile"}, "--aspects"},
      {{"progress", "ANA", "--date", "2025-01-01", "--size", "5", "--png", "w.png"}, "--size: '5'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    Result r = box.Run(c.args);
    EXPECT_EQ(r.status, 2) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
    EXPECT_EQ(r.out, "") << shown;
  }
  for (const char* cmd : {"transits", "progress", "synastry"}) {
    Result r = box.Run({cmd, "--help"});
    EXPECT_EQ(r.status, 0) << cmd;
    EXPECT_NE(r.out.find("Usage"), std::string::npos) << cmd;
  }
  EXPECT_NE(box.Run({"progress", "--help"}).out.find("solar arc in right ascension"), std::string::npos);
}

}  // namespace
