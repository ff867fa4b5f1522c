// SPDX-License-Identifier: MIT
// The techniques beyond the natal wheel through the program: declinations and parallels in the
// chart, the orbs of the progressions, directions, midpoints, harmonics, profections and lots,
// each against the arithmetic of its definition on the charts the program casts.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "examples_fixture.h"
#include "run_program.h"

using hosttest::Result;
using hosttest::Sandbox;
using nlohmann::json;

namespace {

class Techniques : public hosttest::ExamplesTable {
protected:
  void WriteSettings(const std::string& text) {
    std::filesystem::create_directories(box.Path("config/orbexa"));
    hosttest::WriteFile(box.Path("config/orbexa/settings.ini"), text);
  }
  static double Decl(const json& chart, const std::string& body) {
    for (const json& b : chart["bodies"])
      if (b["body"] == body) return b["declination"].get<double>();
    return chart["angles"][body]["declination"].get<double>();
  }
  static double Mod360(double x) {
    double r = std::fmod(x, 360.0);
    return r < 0 ? r + 360.0 : r;
  }
};

TEST_F(Techniques, ChartListsDeclinationsOutOfBoundsAndParallels) {
  for (const char* key : {"ANA", "CHLOE", "NILS"}) {
    SCOPED_TRACE(key);
    json c = Json({"chart", key, "--json"});
    const double eps = c["obliquity_degrees"].get<double>();
    EXPECT_NEAR(eps, c["record"]["obliq"].get<double>() * 180 / M_PI, 1e-12);
    for (const json& b : c["bodies"])
      EXPECT_EQ(b["out_of_bounds"].get<bool>(), std::fabs(b["declination"].get<double>()) > eps) << b;
    int parallels = 0;
    for (const json& a : c["aspects"]) {
      if (a["aspect"] != "parallel" && a["aspect"] != "contraparallel") continue;
      ++parallels;
      const double da = Decl(c, a["a"]), db = Decl(c, a["b"]);
      EXPECT_NEAR(a["orb"].get<double>(), a["aspect"] == "parallel" ? da - db : da + db, 1e-12) << a;
      EXPECT_LE(std::fabs(a["orb"].get<double>()), 1.0) << a;
    }
    EXPECT_GT(parallels, 0);
  }
  // The text listing shows them too, and the settings file sets their orb.
  Result text = box.Run({"chart", "ANA"});
  EXPECT_NE(text.out.find("Declination"), std::string::npos);
  EXPECT_NE(text.out.find("Uranus    parallel       Neptune"), std::string::npos) << text.out;
  WriteSettings("[orbs]\nparallel = 0\ncontraparallel = 0\n");
  const json narrow = Json({"chart", "ANA", "--json"});
  for (const json& a : narrow["aspects"])
    EXPECT_TRUE(a["aspect"] != "parallel" && a["aspect"] != "contraparallel") << a;
}

TEST_F(Techniques, ProgressionsTakeTheirOwnOrbFromTheSettingsFile) {
  auto widest = [&](const json& p) {
    double most = 0;
    for (const json& a : p["aspects"]) most = std::max(most, std::fabs(a["orb"].get<double>()));
    return most;
  };
  json p = Json({"progress", "ANA", "--date", "2025-03-21", "--json"});
  for (const json& a : p["aspects"]) EXPECT_EQ(a["orb_allowed"].get<double>(), 1.0) << a;
  EXPECT_LE(widest(p), 1.0);
  const size_t one = p["aspects"].size();
  WriteSettings("[orbs]\nprogressions = 3\n");
  json wide = Json({"progress", "ANA", "--date", "2025-03-21", "--json"});
  for (const json& a : wide["aspects"]) EXPECT_EQ(a["orb_allowed"].get<double>(), 3.0) << a;
  EXPECT_GT(wide["aspects"].size(), one);
  EXPECT_GT(widest(wide), 1.0);
  // The natal chart's own aspects keep the natal orbs.
  bool natal_wide = false;
  for (const json& a : wide["natal"]["aspects"]) natal_wide |= a["orb_allowed"].get<double>() > 3.0;
  EXPECT_TRUE(natal_wide);
  WriteSettings("[orbs]\nprogressions = 31\n");
  Result bad = box.Run({"progress", "ANA", "--date", "2025-03-21"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("[orbs] progressions: '31' is not an orb"), std::string::npos) << bad.err;
}

TEST_F(Techniques, DirectionsMoveEveryNatalPointByTheArc) {
  json natal = Json({"chart", "ANA", "--json"});
  for (const char* method : {"solar-arc", "naibod", "one-degree"}) {
    SCOPED_TRACE(method);
    json d = Json({"directions", "ANA", "--date", "2025-03-21", "--method", method, "--json"});
    EXPECT_EQ(d["kind"], "directions");
    EXPECT_EQ(d["method"], method);
    const double arc = d["arc"].get<double>();
    EXPECT_NEAR(arc, std::string(method) == "one-degree" ? d["age_years"].get<double>() : 29.6, 0.5);
    for (const json& p : d["points"]) {
      EXPECT_EQ(p["natal_longitude"].get<double>(), Lon(natal, p["body"]));
      EXPECT_NEAR(p["longitude"].get<double>(), Mod360(p["natal_longitude"].get<double>() + arc), 1e-9);
    }
    for (const json& a : d["aspects"]) {
      EXPECT_NE(a["directed"], a["natal"]);
      EXPECT_LE(std::fabs(a["orb"].get<double>()), 1.0);
    }
  }
  Result bad = box.Run({"directions", "ANA", "--date", "2025-03-21", "--method", "primary"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--method: 'primary' is not a method"), std::string::npos) << bad.err;
  EXPECT_EQ(box.Run({"directions", "ANA"}).status, 2);
  Result backwards = box.Run({"directions", "ANA", "--from", "2030-01-01", "--to", "2020-01-01"});
  EXPECT_EQ(backwards.status, 2);
  EXPECT_NE(backwards.err.find("--to: '2020-01-01' is before --from"), std::string::npos) << backwards.err;
}

TEST_F(Techniques, PeriodsListTheExactDirectedAndProgressedAspectsToTheDay) {
  json d = Json({"directions", "ANA", "--from", "2025-01-01", "--to", "2034-12-31", "--method",
                 "naibod", "--json"});
  ASSERT_FALSE(d["events"].empty());
  // The directions on an event's day hold that aspect, exact within the day's motion.
  const json e = d["events"][d["events"].size() / 2];
  json at = Json({"directions", "ANA", "--date", e["date"], "--method", "naibod", "--json"});
  bool held = false;
  for (const json& a : at["aspects"])
    held |= a["directed"] == e["directed"] && a["natal"] == e["natal"] && a["aspect"] == e["aspect"] &&
            std::fabs(a["orb"].get<double>()) < 2.0 / 365;
  EXPECT_TRUE(held) << e << at["aspects"];

  json p = Json({"progress", "ANA", "--from", "2020-01-01", "--to", "2030-12-31", "--json"});
  EXPECT_EQ(p["kind"], "progression period");
  ASSERT_GT(p["events"].size(), 5u);
  for (size_t i = 0; i < p["events"].size(); i += p["events"].size() / 4) {
    const json& ev = p["events"][i];
    SCOPED_TRACE(ev.dump());
    json at = Json({"progress", "ANA", "--date", ev["date"], "--json"});
    // The progressed Moon moves about 13 degrees a year: under 0.04 a day.
    const double sep = Separation(Lon(at["progressed"], ev["progressed"]), Lon(at["natal"], ev["natal"]));
    EXPECT_NEAR(sep, ev["angle"].get<int>(), 0.05);
  }
}

TEST_F(Techniques, MidpointsAndTheFactorsOnThem) {
  json natal = Json({"chart", "ANA", "--json"});
  json m = Json({"midpoints", "ANA", "--json"});
  EXPECT_EQ(m["kind"], "midpoints");
  EXPECT_EQ(m["orb"], 1.5);
  ASSERT_EQ(m["factors"].size(), 13u);
  ASSERT_EQ(m["midpoints"].size(), 78u);
  ASSERT_EQ(m["dial_90"].size(), 78u);
  double last = -1, last90 = -1;
  for (const json& p : m["midpoints"]) {
    const double a = Lon(natal, p["a"]), b = Lon(natal, p["b"]), mid = p["longitude"].get<double>();
    EXPECT_NEAR(Separation(mid, a), Separation(mid, b), 1e-9) << p;
    EXPECT_NEAR(Separation(mid, a), Separation(a, b) / 2, 1e-9) << p;
    EXPECT_GE(mid, last);
    last = mid;
  }
  for (const json& p : m["dial_90"]) {
    EXPECT_GE(p["dial_90"].get<double>(), last90);
    last90 = p["dial_90"].get<double>();
  }
  ASSERT_FALSE(m["contacts"].empty());
  for (const json& c : m["contacts"]) {
    double mid = 0;
    for (const json& p : m["midpoints"])
      if (p["a"] == c["a"] && p["b"] == c["b"]) mid = p["longitude"].get<double>();
    const double sep = Separation(Lon(natal, c["point"]), mid);
    EXPECT_NEAR(std::fabs(sep - c["angle"].get<int>()), std::fabs(c["orb"].get<double>()), 1e-9) << c;
    EXPECT_LE(std::fabs(c["orb"].get<double>()), 1.5);
  }
  WriteSettings("[orbs]\nmidpoints = 0.25\n");
  EXPECT_LT(Json({"midpoints", "ANA", "--json"})["contacts"].size(), m["contacts"].size());
}

TEST_F(Techniques, HarmonicChartsMultiplyEveryLongitude) {
  json natal = Json({"chart", "ANA", "--json"});
  for (int n : {1, 2, 5, 360}) {
    SCOPED_TRACE(n);
    json h = Json({"chart", "ANA", "--harmonic", std::to_string(n), "--json"});
    EXPECT_EQ(h["kind"], n == 1 ? "natal" : "harmonic");
    for (const char* b : {"sun", "moon", "pluto", "north_node", "ascendant", "midheaven"})
      EXPECT_NEAR(Lon(h, b), Mod360(Lon(natal, b) * n), 1e-7) << b;
    for (const json& a : h["aspects"]) {
      if (a["aspect"] == "parallel" || a["aspect"] == "contraparallel") {
        EXPECT_EQ(n, 1) << a;
        continue;
      }
      EXPECT_NEAR(a["orb"].get<double>(), Separation(Lon(h, a["a"]), Lon(h, a["b"])) - a["angle"].get<int>(), 1e-9);
    }
  }
  EXPECT_EQ(box.Run({"chart", "ANA", "--harmonic", "5", "--svg", box.Path("h5.svg")}).status, 0);
  for (const char* n : {"0", "361", "-2"}) {
    Result bad = box.Run({"chart", "ANA", "--harmonic", n});
    EXPECT_EQ(bad.status, 2) << n;
    EXPECT_NE(bad.err.find("--harmonic: '" + std::string(n) + "' is not a harmonic from 1 to 360"),
              std::string::npos) << bad.err;
  }
}

TEST_F(Techniques, ProfectionsOfTheYearAndTheMonth) {
  json p = Json({"profections", "ANA", "--date", "2025-06-01", "--json"});
  EXPECT_EQ(p["kind"], "profections");
  EXPECT_EQ(p["age"], 30);
  EXPECT_EQ(p["month"], 2);
  EXPECT_EQ(p["natal_ascendant"]["sign"], "Cancer");
  EXPECT_EQ(p["annual"]["sign"], "Capricorn");
  EXPECT_EQ(p["annual"]["house"], 7);
  EXPECT_EQ(p["annual"]["ruler"], "saturn");
  EXPECT_EQ(p["annual"]["from"], "2025-03-21");
  EXPECT_EQ(p["monthly"]["sign"], "Pisces");
  EXPECT_EQ(p["monthly"]["ruler"], "jupiter");
  EXPECT_EQ(p["monthly"]["from"], "2025-05-21");
  Result before = box.Run({"profections", "ANA", "--date", "1990-01-01"});
  EXPECT_EQ(before.status, 2);
  EXPECT_NE(before.err.find("--date: '1990-01-01' is before the birth"), std::string::npos) << before.err;
  EXPECT_EQ(box.Run({"profections", "ANA", "--date", "2025-02-30"}).status, 2);
}

// What is read from a natal chart names what the chart was cast with, as the chart does: the
// same settings object and warnings in the JSON, the same lines under the title.
TEST_F(Techniques, MidpointsAndProfectionsNameTheChartsSettings) {
  ASSERT_EQ(box.Run({"table", "add", "OLD", "--date", "1770-05-01", "--time", "10:30", "--zone", "0",
                     "--lon", "0", "--lat", "51.5", "--name", "Old"})
                .status,
            0);
  for (const char* key : {"ANA", "OLD"}) {
    for (const std::vector<std::string>& flags :
         {std::vector<std::string>{}, {"--sidereal", "--ayanamsa", "lahiri", "--mean-node"}, {"--ephemeris", "swiss"}}) {
      std::vector<std::string> chart = {"chart", key, "--json"}, midpoints = {"midpoints", key, "--json"},
                               profections = {"profections", key, "--date", "2000-01-01", "--json"};
      for (auto* args : {&chart, &midpoints, &profections}) args->insert(args->end(), flags.begin(), flags.end());
      const json c = Json(chart);
      for (const json& j : {Json(midpoints), Json(profections)}) {
        EXPECT_EQ(j["settings"], c["settings"]) << key << " " << j["kind"];
        EXPECT_EQ(j["warnings"], c["warnings"]) << key << " " << j["kind"];
      }
      if (std::string(key) == "OLD" && flags.empty()) {
        EXPECT_FALSE(c["warnings"].empty());
      }
    }
  }
  Result text = box.Run({"midpoints", "ANA", "--sidereal"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::string chart = box.Run({"chart", "ANA", "--sidereal"}).out;
  const size_t at = chart.find("\nSidereal zodiac");
  ASSERT_NE(at, std::string::npos) << chart;
  const std::string settings = chart.substr(at, chart.find('\n', at + 1) - at + 1);
  EXPECT_NE(text.out.find(settings), std::string::npos) << text.out;
  Result old = box.Run({"profections", "OLD", "--date", "1800-01-01"});
  ASSERT_EQ(old.status, 0) << old.err;
  EXPECT_NE(old.out.find("\nWarning: the theory's"), std::string::npos) << old.out;
}

TEST_F(Techniques, LotsTurnFromNightToDayAtSunrise) {
  // London at midsummer: the Sun rises before 05:00 on the clock of UTC+01:00.
  auto at = [&](const std::string& time) {
    return Json({"chart", "--date", "2025-06-21", "--time", time, "--zone", "1", "--lon", "-0.13",
                 "--lat", "51.5", "--lots", "--json"});
  };
  std::string sect_before;
  int switches = 0;
  for (int minutes = 3 * 60 + 30; minutes <= 5 * 60 + 30; minutes += 10) {
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", minutes / 60, minutes % 60);
    json c = at(time);
    const std::string sect = c["lots"]["sect"];
    // The Sun above the horizon: between the descendant and the ascendant through the midheaven.
    const double below = Mod360(Lon(c, "sun") - Lon(c, "ascendant"));
    EXPECT_EQ(sect, below >= 180 ? "day" : "night") << time;
    const double asc = Lon(c, "ascendant"), sun = Lon(c, "sun"), moon = Lon(c, "moon");
    const double fortune = sect == "day" ? asc + moon - sun : asc + sun - moon;
    EXPECT_NEAR(Separation(c["lots"]["list"][0]["longitude"].get<double>(), fortune), 0, 1e-9) << time;
    EXPECT_EQ(c["lots"]["list"].size(), 8u);
    if (!sect_before.empty() && sect != sect_before) ++switches;
    sect_before = sect;
  }
  EXPECT_EQ(switches, 1);
  EXPECT_EQ(sect_before, "day");
  // Without --lots the chart is as it was.
  EXPECT_FALSE(Json({"chart", "ANA", "--json"}).contains("lots"));
  EXPECT_NE(box.Run({"chart", "ANA", "--lots"}).out.find("Lots (day chart)"), std::string::npos);
  // On the wheel on request only.
  ASSERT_EQ(box.Run({"chart", "ANA", "--lots", "--svg", box.Path("lots.svg")}).status, 0);
  ASSERT_EQ(box.Run({"chart", "ANA", "--svg", box.Path("plain.svg")}).status, 0);
  EXPECT_NE(hosttest::ReadFile(box.Path("lots.svg")).find(">LSp<"), std::string::npos);
  EXPECT_EQ(hosttest::ReadFile(box.Path("plain.svg")).find(">LSp<"), std::string::npos);
}

TEST_F(Techniques, TheSynastryWheelHasTheFirstPersonInside) {
  ASSERT_EQ(box.Run({"synastry", "ANA", "JOAO", "--svg", box.Path("s.svg")}).status, 0);
  const std::string svg = hosttest::ReadFile(box.Path("s.svg"));
  // The data beside the wheel: the inner chart's title, then the ring's.
  const size_t ana = svg.find("Ana Beatriz Souza (ANA)"), joao = svg.find("(JOAO)");
  ASSERT_NE(ana, std::string::npos);
  ASSERT_NE(joao, std::string::npos);
  EXPECT_LT(ana, joao);
}

}  // namespace
