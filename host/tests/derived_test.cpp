// SPDX-License-Identifier: MIT
// Returns, relationship and meld charts through the program.
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_program.h"

using hosttest::Result;
using hosttest::Sandbox;
using nlohmann::json;

namespace {

class Derived : public ::testing::Test {
protected:
  void SetUp() override {
    hosttest::WriteFile(box.Path("in.csv"),
                        hosttest::ReadFile(std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"));
    ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  }
  json Json(const std::vector<std::string>& args) {
    Result r = box.Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out);
  }
  static double Body(const json& chart, const char* name) {
    for (const json& b : chart["bodies"])
      if (b["body"] == name) return b["longitude"].get<double>();
    return NAN;
  }
  static double Gap(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
  }
  Sandbox box;
};

TEST_F(Derived, AReturnChartHasTheBodyAtItsNatalPlace) {
  json natal = Json({"chart", "ANA", "--json"});
  json solar = Json({"return", "solar", "ANA", "--year", "2025", "--chart", "--json"});
  EXPECT_EQ(solar["kind"], "solar return");
  EXPECT_EQ(solar["moment"]["date"].get<std::string>().substr(0, 7), "2025-03");
  // The moment is printed to the second: the Sun moves 0.0007 degrees in a minute.
  EXPECT_LT(Gap(Body(solar, "sun"), Body(natal, "sun")), 0.001);

  json lunar = Json({"return", "lunar", "ANA", "--after", "2025-01-01", "--zone", "+1", "--chart", "--json"});
  EXPECT_EQ(lunar["moment"]["zone"], "01e00");
  EXPECT_LT(Gap(Body(lunar, "moon"), Body(natal, "moon")), 0.01);

  Result plain = box.Run({"return", "solar", "ANA", "--year", "2025"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_NE(plain.out.find("Solar return of Ana Beatriz Souza (ANA): 2025-03-"), std::string::npos);
}

TEST_F(Derived, RelationshipAndMeldOfTwoAndOfSeveral) {
  json two = Json({"relationship", "ANA", "JOAO", "--json"});
  EXPECT_EQ(two["kind"], "relationship");
  EXPECT_EQ(two["record"]["chart_state"], 2);
  EXPECT_EQ(two["members"], json({"Ana Beatriz Souza", "João Pedro Almeida"}));
  json three = Json({"relationship", "ANA", "JOAO", "LENA", "--json"});
  EXPECT_EQ(three["record"]["chart_state"], 2);
  EXPECT_NE(two["record"]["jd"], three["record"]["jd"]);

  json meld = Json({"meld", "ANA", "JOAO", "--zone", "0", "--lon", "-0.1278", "--lat", "51.5074",
                    "--place", "London", "--json"});
  json ana = Json({"chart", "ANA", "--json"});
  json joao = Json({"chart", "JOAO", "--json"});
  // Two people: every body at the circular midpoint of its two places.
  double a = Body(ana, "sun"), b = Body(joao, "sun");
  double mid = (a + b) / 2;
  if (std::fabs(a - b) > 180) mid = std::fmod(mid + 180, 360);
  EXPECT_NEAR(Body(meld, "sun"), mid, 1e-9);
  json group = Json({"meld", "ANA", "JOAO", "LENA", "KENJI", "--zone", "0", "--lon", "0",
                     "--lat", "51.5", "--svg", "meld.svg", "--json"});
  EXPECT_EQ(group["members"].size(), 4u);
  EXPECT_EQ(box.Exec({"xmllint", "--noout", box.Path("meld.svg")}).status, 0);
  EXPECT_EQ(box.Run({"relationship", "ANA"}).status, 2);
  std::vector<std::string> sixteen = {"relationship"};
  for (int i = 0; i < 16; ++i) sixteen.push_back("ANA");
  EXPECT_EQ(box.Run(sixteen).status, 2);
}

}  // namespace

namespace {

// `return lunar --after DATE` reads the date on the return's clock: the first return at or after
// 0h of that day there. Cases near the clock's midnight, which lies before 0h UT east of
// Greenwich and after it west of it (ANA of the example table; the returns listed by --count).
TEST_F(Derived, ALunarReturnAfterADateIsTheFirstOfThatDayOnItsClock) {
  struct Case {
    const char* after;
    const char* zone;
    const char* first;  // the return written, on that clock
  };
  const Case kCases[] = {
      {"2032-05-25", "+0:45", "2032-05-25 00:20:00 UTC+00:45"},  // 23:35 UT the day before
      {"2037-04-04", "+0:45", "2037-04-04 00:11:14 UTC+00:45"},
      {"2030-08-08", "+0:45", "2030-08-08 00:44:41 UTC+00:45"},  // a minute before 0h UT
      {"2032-05-26", "+0:45", nullptr},                           // the day after: next month
      // 04:16 UT on the 5th is still the 4th on this clock: not a return of the 5th.
      {"2033-08-05", "-5", nullptr},
      {"2033-08-04", "-5", "2033-08-04 23:16:11 UTC-05:00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.after) + " " + c.zone);
    Result r = box.Run({"return", "lunar", "ANA", "--after", c.after, "--zone", c.zone});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string line = r.out.substr(0, r.out.find('\n'));
    if (c.first) {
      EXPECT_NE(line.find(c.first), std::string::npos) << line;
    } else {
      // A return of a later day of the same month or the next.
      EXPECT_EQ(line.find(std::string(c.after).substr(0, 8)), std::string::npos) << line;
    }
  }
}

}  // namespace
