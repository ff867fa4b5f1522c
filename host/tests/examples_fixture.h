// SPDX-License-Identifier: MIT
// A sandbox whose default table holds the shipped example people (examples/people.csv), with
// the readings of the program's JSON that the forecasting and technique tests share.
#ifndef HOST_TESTS_EXAMPLES_FIXTURE_H
#define HOST_TESTS_EXAMPLES_FIXTURE_H

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_program.h"

namespace hosttest {

class ExamplesTable : public ::testing::Test {
protected:
  void SetUp() override {
    WriteFile(box.Path("in.csv"), ReadFile(std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"));
    ASSERT_EQ(box.Run({"table", "import", "in.csv"}).status, 0);
  }
  // The JSON the program prints for `args`; null (and a failure) when it fails.
  nlohmann::json Json(const std::vector<std::string>& args) {
    Result r = box.Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? nlohmann::json::parse(r.out) : nlohmann::json();
  }
  // The longitude of `body` (a body's name, "ascendant" or "midheaven") in a chart's JSON.
  static double Lon(const nlohmann::json& chart, const std::string& body) {
    for (const nlohmann::json& b : chart["bodies"])
      if (b["body"] == body) return b["longitude"].get<double>();
    if (body == "ascendant") return chart["angles"]["ascendant"]["longitude"].get<double>();
    if (body == "midheaven") return chart["angles"]["midheaven"]["longitude"].get<double>();
    ADD_FAILURE() << "no " << body;
    return NAN;
  }
  // The angle between two longitudes, 0 to 180 degrees.
  static double Separation(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
  }
  Sandbox box;
};

}  // namespace hosttest

#endif
