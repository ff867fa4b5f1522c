// SPDX-License-Identifier: MIT
// What the program loads to start: a chart given with an offset reads no tz database and loads
// none of the modules (time zones, drawing, HTTP); a zone name loads the time-zone module only.
// In the normal build the program and the libraries carry the C++ runtime themselves.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

using hosttest::Result;
using hosttest::Sandbox;

namespace {

const std::vector<std::string> kBirth = {"--date", "1995-03-21", "--time", "14:30",
                                         "--lon",  "-46.633",    "--lat",  "-23.55"};

// Runs orbexa with the dynamic loader reporting every object it opens (on standard error).
Result RunTracingLoads(const Sandbox& box, std::vector<std::string> args) {
  std::vector<std::string> argv = {"env", "LD_DEBUG=files", hosttest::Orbexa()};
  argv.insert(argv.end(), args.begin(), args.end());
  return box.Exec(argv);
}

// Whether the trace shows an object whose file name begins with `object` opened (the loader
// writes "file=NAME [0];  needed by ..." or "file=/full/path/NAME [0];  dynamically loaded by").
bool Loaded(const Result& r, const std::string& object) {
  std::istringstream lines(r.err);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t at = line.find("file=");
    if (at == std::string::npos) continue;
    std::string file = line.substr(at + 5, line.find(' ', at) - at - 5);
    file = file.substr(file.rfind('/') + 1);  // npos + 1 is 0: a bare name stays whole
    if (file.rfind(object, 0) == 0) return true;
  }
  return false;
}

std::vector<std::string> Chart(const std::string& zone) {
  std::vector<std::string> args = {"chart", "--zone", zone};
  args.insert(args.end(), kBirth.begin(), kBirth.end());
  return args;
}

TEST(StartUp, ChartWithAnOffsetLoadsNoModuleNorTheTzLibrary) {
  Sandbox box;
  Result r = RunTracingLoads(box, Chart("-3"));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(Loaded(r, "libORBEXA03.so")) << "no trace of the loader: " << r.err;
  for (const char* object : {"liborbexa-zones.so", "libdate-tz", "liborbexa-render.so",
                             "librsvg", "libfontconfig", "liborbexa-http.so", "libssl"})
    EXPECT_FALSE(Loaded(r, object)) << object;
#ifdef ORBEXA_STATIC_CXX_RUNTIME
  EXPECT_FALSE(Loaded(r, "libstdc++")) << "the C++ runtime is linked in";
  EXPECT_FALSE(Loaded(r, "libgcc_s"));
#endif
  // The same listing as without the trace.
  Result plain = box.Run(Chart("-3"));
  EXPECT_EQ(plain.out, r.out);
  // A place of the atlas with a typed offset: the place is looked up, no zone.
  Result placed = RunTracingLoads(box, {"chart", "--date", "1995-03-21", "--time", "14:30",
                                        "--place", "Lisbon, PT", "--zone", "-3"});
  ASSERT_EQ(placed.status, 0) << placed.err;
  EXPECT_NE(placed.out.find("Place taken: Lisbon"), std::string::npos) << placed.out;
  EXPECT_FALSE(Loaded(placed, "liborbexa-zones.so"));
  EXPECT_FALSE(Loaded(placed, "libdate-tz"));
}

TEST(StartUp, ZoneNameLoadsTheTimeZoneModuleOnly) {
  Sandbox box;
  Result r = RunTracingLoads(box, Chart("Europe/Lisbon"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Loaded(r, "liborbexa-zones.so"));
  EXPECT_FALSE(Loaded(r, "liborbexa-render.so"));
  EXPECT_NE(r.out.find("Europe/Lisbon UTC+01:00 (CET, standard time)"), std::string::npos)
      << r.out;
  // An unknown name is the user's error, read through the module.
  Result bad = box.Run(Chart("Europe/Atlantis"));
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("'Europe/Atlantis'"), std::string::npos) << bad.err;
}

}  // namespace
