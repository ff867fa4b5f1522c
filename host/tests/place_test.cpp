// SPDX-License-Identifier: MIT
// orbexa place through the built program: listings by name and by coordinates, JSON, and the
// refusals with their exit status.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_program.h"

using hosttest::Result;
using hosttest::Sandbox;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl - at));
    at = nl == std::string::npos ? text.size() : nl + 1;
  }
  return lines;
}

TEST(PlaceCommand, ListsEqualNamesMostPopulousFirst) {
  Sandbox box;
  Result r = box.Run({"place", "Lisbon"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("Lisbon, Lisbon (14), PT (Portugal)", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("38\xC2\xB0" "43'N"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("9\xC2\xB0" "08'W"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("Europe/Lisbon"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("US (United States)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("America/New_York"), std::string::npos) << lines[1];

  r = box.Run({"place", "Sao Paulo", "--limit", "1", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["places"].size(), 1u);
  const nlohmann::json& p = j["places"][0];
  EXPECT_EQ(p["name"], "São Paulo");
  EXPECT_EQ(p["country_code"], "BR");
  EXPECT_EQ(p["zone"], "America/Sao_Paulo");
  EXPECT_NEAR(p["latitude"].get<double>(), -23.5475, 1e-9);
  EXPECT_NEAR(p["longitude"].get<double>(), -46.63611, 1e-9);
  EXPECT_TRUE(p["exact"].get<bool>());
  EXPECT_GT(j["total"].get<int>(), 1);  // São Paulo de Olivença and others begin so
  EXPECT_NE(j["atlas"].get<std::string>().find("GeoNames"), std::string::npos);
}

TEST(PlaceCommand, NearestPlaceToCoordinatesSaysHowFar) {
  Sandbox box;
  Result r = box.Run({"place", "--lat", "0", "--lon", "30W", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["nearest"]["country_code"], "BR");
  EXPECT_GT(j["distance_km"].get<double>(), 450);
  EXPECT_EQ(j["longitude"].get<double>(), -30);
  r = box.Run({"place", "--lat", "0", "--lon", "30W"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Nearest place to 0\xC2\xB0" "00'N 30\xC2\xB0" "00'W, 5", 0), 0u) << r.out;
}

TEST(PlaceCommand, RefusalsNameTheFieldAndExitTwo) {
  Sandbox box;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"place", "Xyzzyville"}, "name: 'Xyzzyville' is not a place of the atlas"},
      {{"place", "Lisbon, XX"}, "found in PT, US"},
      {{"place", "Lis\nbon"}, "name: the text holds a control character"},
      {{"place", "Lisbon", "--limit", "0"}, "--limit: '0'"},
      {{"place", "Lisbon", "--lat", "10"}, "not both"},
      {{"place", "--lat", "10"}, "--lon: missing"},
      {{"place", "--lat", "91", "--lon", "0"}, "--lat: '91'"},
      {{"place"}, "give a NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Result r = box.Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Without its atlas the program fails as a machine, naming the file.
  Result r = box.Exec({"env", "ORBEXA_ATLAS=" + box.Path("none.bin"), hosttest::Orbexa(), "place",
                       "Lisbon"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(box.Path("none.bin")), std::string::npos) << r.err;
}

TEST(PlaceCommand, HelpCreditsTheData) {
  Sandbox box;
  Result r = box.Run({"place", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("GeoNames"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("CC-BY 4.0"), std::string::npos) << r.out;
}

}  // namespace
