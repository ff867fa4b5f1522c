// SPDX-License-Identifier: MIT
// The sky source and the ayanamsa as the program takes them: flags and the settings file, the
// source named in the text and the JSON, the era warnings of the theory in charts and transit
// periods, and the refusals (exit 2, naming the field and the value, or the files' span).
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_program.h"

namespace fs = std::filesystem;
using hosttest::Result;
using hosttest::Sandbox;
using nlohmann::json;

namespace {

std::vector<std::string> Chart(const std::string& date, std::vector<std::string> more = {}) {
  std::vector<std::string> a = {"chart", "--date", date, "--time", "12:00", "--zone", "0",
                                "--lon", "0", "--lat", "51.5"};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SkyChoice, EveryChartNamesItsSourceAndTheTheoryWarnsOutsideItsWindows) {
  Sandbox box;
  struct Case {
    std::string date;
    std::vector<std::string> flags;
    const char* line;  // the settings line
    size_t warnings;
  } const cases[] = {
      {"1995-03-21", {}, "Tropical zodiac, Placidus houses, true node, the library's theory", 0},
      {"1995-03-21", {"--sidereal"},
       "Sidereal zodiac (Fagan-Bradley), Placidus houses, true node, the library's theory", 0},
      {"1995-03-21", {"--ayanamsa", "LAHIRI"},
       "Sidereal zodiac (Lahiri), Placidus houses, true node, the library's theory", 0},
      {"1995-03-21", {"--sidereal=lahiri"},
       "Sidereal zodiac (Lahiri), Placidus houses, true node, the library's theory", 0},
      {"1995-03-21", {"--ephemeris", "swiss", "--ayanamsa", "true-chitra"},
       "Sidereal zodiac (True Chitra), Placidus houses, true node, Swiss Ephemeris", 0},
      {"2039-12-31", {}, "Tropical zodiac, Placidus houses, true node, the library's theory", 0},
      {"2040-01-01", {}, "Tropical zodiac, Placidus houses, true node, the library's theory", 1},
      {"1750-01-01", {}, "Tropical zodiac, Placidus houses, true node, the library's theory", 1},
      {"1650-06-01", {}, "Tropical zodiac, Placidus houses, true node, the library's theory", 2},
      {"1650-06-01", {"--ephemeris", "swiss"},
       "Tropical zodiac, Placidus houses, true node, Swiss Ephemeris", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + " " + (c.flags.empty() ? "" : c.flags.back()));
    Result text = box.Run(Chart(c.date, c.flags));
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\n" + std::string(c.line) + "\n"), std::string::npos) << text.out;
    EXPECT_EQ(Count(text.out, "\nWarning: the theory's "), c.warnings) << text.out;
    if (c.warnings) {
      EXPECT_NE(text.out.find("--ephemeris swiss"), std::string::npos);
    }
    std::vector<std::string> j = Chart(c.date, c.flags);
    j.push_back("--json");
    Result out = box.Run(j);
    ASSERT_EQ(out.status, 0) << out.err;
    const json chart = json::parse(out.out);
    EXPECT_EQ(chart["warnings"].size(), c.warnings);
    const bool swiss = std::find(c.flags.begin(), c.flags.end(), "swiss") != c.flags.end();
    EXPECT_EQ(chart["settings"]["ephemeris"], swiss ? "swiss" : "theory");
  }
}

TEST(SkyChoice, TheSettingsFileChoosesTheSourceAndTheFlagsOverrideIt) {
  Sandbox box;
  fs::create_directories(box.Path("config/orbexa"));
  hosttest::WriteFile(box.Path("config/orbexa/settings.ini"),
                      "[sky]\nephemeris = swiss\nayanamsa = raman\n");
  json a = json::parse(box.Run(Chart("1995-03-21", {"--json"})).out);
  EXPECT_EQ(a["settings"]["ephemeris"], "swiss");
  EXPECT_EQ(a["settings"]["ayanamsa"], "raman");
  EXPECT_EQ(a["settings"]["zodiac"], "sidereal");
  json b = json::parse(box.Run(Chart("1995-03-21", {"--json", "--ephemeris", "theory", "--ayanamsa", "lahiri"})).out);
  EXPECT_EQ(b["settings"]["ephemeris"], "theory");
  EXPECT_EQ(b["settings"]["ayanamsa"], "lahiri");
  hosttest::WriteFile(box.Path("config/orbexa/settings.ini"), "[sky]\nayanamsa = true-chitra\n");
  Result r = box.Run(Chart("1995-03-21"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("[sky] ayanamsa: 'true-chitra'"), std::string::npos) << r.err;
}

TEST(SkyChoice, RefusalsNameTheFieldAndTheValue) {
  Sandbox box;
  struct Case {
    std::vector<std::string> flags;
    const char* message;
  } const cases[] = {
      {{"--ephemeris", "moon"}, "--ephemeris: 'moon' is not an ephemeris (theory or swiss)"},
      {{"--ayanamsa", "vedic"}, "--ayanamsa: 'vedic' is not an ayanamsa (one of fagan-bradley"},
      {{"--sidereal=vedic"}, "--sidereal: 'vedic' is not an ayanamsa (one of fagan-bradley"},
      {{"--sidereal=raman", "--ayanamsa", "lahiri"}, "name the ayanamsa once"},
      {{"--ayanamsa", "user:24"}, "--ayanamsa: 'user:24' is not a user ayanamsa"},
      {{"--ayanamsa", "user:400@2451545"}, "--ayanamsa: 'user:400@2451545' is not a user ayanamsa"},
      {{"--ayanamsa", "true-chitra"}, "--ayanamsa: 'true-chitra' follows the apparent place of the star Spica"},
      {{"--ayanamsa", "galactic-center"}, "computed with --ephemeris swiss only"},
  };
  for (const Case& c : cases) {
    Result r = box.Run(Chart("1995-03-21", c.flags));
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(SkyChoice, SwissBeyondItsFilesIsRefusedNamingTheirSpan) {
  Sandbox box;
  // A data folder of one pair of files: 1800 to 2400.
  const std::string folder = box.Path("ephe");
  fs::create_directories(folder);
  for (const char* f : {"sepl_18.se1", "semo_18.se1"})
    fs::create_symlink(std::string(SWE_EPHE_DIR) + "/" + f, folder + "/" + f);
  std::vector<std::string> argv = {"/usr/bin/env", "ORBEXA_SWISS_EPHE=" + folder, hosttest::Orbexa()};
  for (const std::string& a : Chart("1650-06-01", {"--ephemeris", "swiss"})) argv.push_back(a);
  Result r = box.Exec(argv);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("1650-06-01 is outside the span of the Swiss Ephemeris files "
                       "(1800-01-01 to 2400-01-01)"),
            std::string::npos)
      << r.err;
  argv.erase(argv.begin() + 3, argv.end());
  for (const std::string& a : Chart("1995-03-21", {"--ephemeris", "swiss"})) argv.push_back(a);
  EXPECT_EQ(box.Exec(argv).status, 0);
}

TEST(SkyChoice, ATransitPeriodBeyondTheWindowsWarns) {
  Sandbox box;
  ASSERT_EQ(box.Run({"table", "add", "ANA", "--date", "1995-03-21", "--time", "10:30", "--zone",
                     "-3", "--lon", "-46.633", "--lat", "-23.55", "--name", "Ana"})
                .status,
            0);
  Result inside = box.Run({"transits", "ANA", "--from", "2030-01-01", "--to", "2030-03-01", "--json"});
  ASSERT_EQ(inside.status, 0) << inside.err;
  EXPECT_TRUE(json::parse(inside.out)["warnings"].empty());
  Result beyond = box.Run({"transits", "ANA", "--from", "2039-06-01", "--to", "2040-03-01"});
  ASSERT_EQ(beyond.status, 0) << beyond.err;
  EXPECT_EQ(Count(beyond.out, "\nWarning: the theory's Jupiter"), 1u) << beyond.out;
  Result swiss = box.Run({"transits", "ANA", "--from", "2039-06-01", "--to", "2040-03-01",
                          "--ephemeris", "swiss", "--json"});
  ASSERT_EQ(swiss.status, 0) << swiss.err;
  const json j = json::parse(swiss.out);
  EXPECT_TRUE(j["warnings"].empty());
  EXPECT_EQ(j["settings"]["ephemeris"], "swiss");
  EXPECT_FALSE(j["events"].empty());
  Result ret = box.Run({"return", "solar", "ANA", "--year", "2050"});
  ASSERT_EQ(ret.status, 0) << ret.err;
  EXPECT_NE(ret.out.find("\nEphemeris: the library's theory\nWarning: the theory's Jupiter"),
            std::string::npos)
      << ret.out;
}

// The periods of progressions and directions read the sky of the birth and of the progressed
// days: they warn of the theory's windows there, name their settings, and refuse progressed
// days beyond the Swiss files, naming the field; the rates of direction read no such day.
TEST(SkyChoice, ProgressedPeriodsWarnAndCheckTheDaysTheyRead) {
  Sandbox box;
  for (const auto& [key, date] : {std::pair{"ANA", "1995-03-21"}, std::pair{"OLD", "1770-05-01"},
                                  std::pair{"EDGE", "1800-02-01"}})
    ASSERT_EQ(box.Run({"table", "add", key, "--date", date, "--time", "10:30", "--zone", "0",
                       "--lon", "0", "--lat", "51.5", "--name", key})
                  .status,
              0);
  struct Case {
    std::vector<std::string> args;
    bool warned;
  };
  const Case cases[] = {
      {{"progress", "ANA", "--from", "2030-01-01", "--to", "2040-01-01"}, false},
      {{"progress", "OLD", "--from", "1790-01-01", "--to", "1800-01-01"}, true},
      {{"directions", "ANA", "--from", "2030-01-01", "--to", "2040-01-01"}, false},
      {{"directions", "OLD", "--from", "1790-01-01", "--to", "1800-01-01"}, true},
      {{"directions", "OLD", "--from", "1790-01-01", "--to", "1800-01-01", "--method", "naibod"}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--json");
    Result r = box.Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["warnings"].empty(), !c.warned) << c.args[1] << " " << c.args[0];
    EXPECT_EQ(j["settings"]["ephemeris"], "theory");
    EXPECT_EQ(j["settings"]["zodiac"], "tropical");
    Result text = box.Run(c.args);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\ntropical zodiac, true node, solar terms on, the library's theory\n"),
              std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("\nWarning: the theory's") != std::string::npos, c.warned) << text.out;
  }

  // Swiss files from 1800 to 2400: EDGE's progressed day of 1750 lies before them.
  const std::string folder = box.Path("ephe");
  fs::create_directories(folder);
  for (const char* f : {"sepl_18.se1", "semo_18.se1"})
    fs::create_symlink(std::string(SWE_EPHE_DIR) + "/" + f, folder + "/" + f);
  auto swiss = [&](std::vector<std::string> args) {
    std::vector<std::string> argv = {"/usr/bin/env", "ORBEXA_SWISS_EPHE=" + folder, hosttest::Orbexa()};
    argv.insert(argv.end(), args.begin(), args.end());
    for (const char* a : {"--ephemeris", "swiss"}) argv.push_back(a);
    return box.Exec(argv);
  };
  for (const char* command : {"progress", "directions"}) {
    Result r = swiss({command, "EDGE", "--from", "1750-01-01", "--to", "1760-01-01"});
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_NE(r.err.find("--from '1750-01-01' (its progressed day): 1799-"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("is outside the span of the Swiss Ephemeris files (1800-01-01 to 2400-01-01)"),
              std::string::npos) << r.err;
    Result inside = swiss({command, "EDGE", "--from", "1900-01-01", "--to", "1910-01-01", "--json"});
    ASSERT_EQ(inside.status, 0) << inside.err;
    EXPECT_TRUE(json::parse(inside.out)["warnings"].empty());
  }
  Result naibod = swiss({"directions", "EDGE", "--from", "1750-01-01", "--to", "1760-01-01", "--method", "naibod"});
  EXPECT_EQ(naibod.status, 0) << naibod.err;
}

}  // namespace

namespace {

TEST(SkyChoice, PointsAskedForAreListedDrawnAndInTheAspects) {
  Sandbox box;
  Result text = box.Run(Chart("1995-03-21", {"--bodies", "chiron,lilith,true-lilith", "--ephemeris",
                                             "swiss", "--svg", box.Path("w.svg")}));
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* name : {"\nChiron", "\nLilith ", "\nTrue Lilith"})
    EXPECT_NE(text.out.find(name), std::string::npos) << name << "\n" << text.out;
  const std::string svg = hosttest::ReadFile(box.Path("w.svg"));
  EXPECT_NE(svg.find("\u26B7"), std::string::npos);  // Chiron's glyph on the wheel
  EXPECT_NE(svg.find("\u26B8"), std::string::npos);  // Lilith's
  Result j = box.Run(Chart("1995-03-21", {"--bodies", "lilith", "--json"}));
  ASSERT_EQ(j.status, 0) << j.err;
  const json chart = json::parse(j.out);
  EXPECT_EQ(chart["bodies"].back()["body"], "lilith");
  bool aspected = false;
  for (const json& a : chart["aspects"]) aspected = aspected || a["b"] == "lilith";
  EXPECT_TRUE(aspected) << chart["aspects"].dump();
  // Without --bodies the chart is as it was.
  EXPECT_EQ(json::parse(box.Run(Chart("1995-03-21", {"--json"})).out)["bodies"].size(), 13u);
  for (const char* refused : {"chiron", "true-lilith"}) {
    Result r = box.Run(Chart("1995-03-21", {"--bodies", refused}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(std::string("--bodies: '") + refused + "' is computed with --ephemeris swiss only"),
              std::string::npos) << r.err;
  }
  Result bad = box.Run(Chart("1995-03-21", {"--bodies", "eris"}));
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--bodies: 'eris' is not a point"), std::string::npos) << bad.err;
}

}  // namespace

namespace {

TEST(SkyChoice, FixedStarsConjunctTheChartsPointsWithinTheOrb) {
  Sandbox box;
  Result r = box.Run(Chart("1995-03-21", {"--ephemeris", "swiss", "--stars", "--star-orb", "2", "--json"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const json chart = json::parse(r.out);
  ASSERT_EQ(chart["stars"].size(), 35u);
  EXPECT_EQ(chart["star_orb"], 2.0);
  size_t hits = 0, parallels = 0;
  for (const json& s : chart["stars"]) {
    for (const json& h : s["conjunctions"]) {
      ++hits;
      EXPECT_LE(std::fabs(h["orb"].get<double>()), 2.0) << s["name"];
    }
    // The parallels keep to the settings' orb in declination, not to --star-orb.
    for (const json& h : s["parallels"]) {
      ++parallels;
      EXPECT_EQ(h["orb_allowed"], 1.0) << s["name"];
      EXPECT_LE(std::fabs(h["orb"].get<double>()), 1.0) << s["name"];
      const double sum = h["aspect"] == "parallel" ? -s["declination"].get<double>() : s["declination"].get<double>();
      for (const json& b : chart["bodies"]) {
        if (b["body"] == h["body"]) {
          EXPECT_NEAR(b["declination"].get<double>() + sum, h["orb"].get<double>(), 1e-9) << s["name"];
        }
      }
    }
  }
  EXPECT_GT(parallels, 0u);
  Result text = box.Run(Chart("1995-03-21", {"--ephemeris", "swiss", "--stars", "--star-orb", "2"}));
  ASSERT_EQ(text.status, 0) << text.err;
  const size_t at = text.out.find("\nFixed stars conjunct the chart's points (orb 2\u00B000')\n");
  const size_t par = text.out.find("\nFixed stars parallel or contraparallel to the chart's points (orb 1\u00B000')\n");
  ASSERT_NE(at, std::string::npos) << text.out;
  ASSERT_NE(par, std::string::npos) << text.out;
  EXPECT_EQ(Count(text.out.substr(at, par - at), " orb "), hits) << text.out;
  EXPECT_EQ(Count(text.out.substr(par), " orb "), parallels) << text.out;
  // Aspects chosen without the two in declination leave the stars' parallels out too.
  Result major = box.Run(Chart("1995-03-21", {"--ephemeris", "swiss", "--stars", "--aspects", "major"}));
  ASSERT_EQ(major.status, 0) << major.err;
  EXPECT_EQ(major.out.find("parallel"), std::string::npos) << major.out;
  // Without --stars nothing is said of them.
  EXPECT_EQ(box.Run(Chart("1995-03-21", {"--ephemeris", "swiss"})).out.find("Fixed stars"), std::string::npos);
  Result theory = box.Run(Chart("1995-03-21", {"--stars"}));
  EXPECT_EQ(theory.status, 2);
  EXPECT_NE(theory.err.find("--stars: "), std::string::npos) << theory.err;
  Result orb = box.Run(Chart("1995-03-21", {"--ephemeris", "swiss", "--stars", "--star-orb", "11"}));
  EXPECT_EQ(orb.status, 2);
  EXPECT_NE(orb.err.find("--star-orb: '11'"), std::string::npos) << orb.err;
}

// A point asked for has its equatorial place as the record's bodies have theirs: the mean
// Lilith's declination follows from its longitude and latitude by the same transform.
TEST(SkyChoice, PointsAskedForCarryTheirDeclination) {
  Sandbox box;
  Result r = box.Run({"chart", "--date", "1995-03-21", "--time", "14:30", "--zone", "-3", "--lon",
                      "-46.633", "--lat", "-23.55", "--bodies", "lilith", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json j = json::parse(r.out);
  const double eps = j["obliquity_degrees"].get<double>() * M_PI / 180;
  for (const json& b : j["bodies"]) {
    if (b["body"] != "lilith") continue;
    const double lon = b["longitude"].get<double>() * M_PI / 180, lat = b["latitude"].get<double>() * M_PI / 180;
    const double decl = std::asin(std::sin(lat) * std::cos(eps) + std::cos(lat) * std::sin(eps) * std::sin(lon));
    EXPECT_NEAR(b["declination"].get<double>(), decl * 180 / M_PI, 1e-6) << b;
    return;
  }
  ADD_FAILURE() << "no lilith in " << r.out;
}

}  // namespace
