// SPDX-License-Identifier: MIT
// The installed tree serves a host that knows only pkg-config: headers, libraries, the host
// hooks and the .pc files, each edition on its own table library.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string BinaryDir() {
  return ORBEXA_BINARY_DIR;
}

int Shell(const std::string& cmd) {
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A host of either edition, reaching everything through the installed headers: a day number
// from the calendar and the table library's date order; then, with its own message pump and
// message box registered through the host hooks, a chart (the pump must run while the chart is
// still being calculated) and a table that cannot be created (the table library's box must
// reach the registered handler, not standard error). argv[1] is that table's path.
const char kHost[] = R"(#include <cstdio>
#include <string>
#include "host_hooks.h"
#include "orbexa.h"
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  double jd = to_julian(12.0, 1, 1, 2000);
  std::printf("%.1f %d %d\n", jd, (int)getdf(), (int)ORBEXA_EDITION);

  RADIX chart{};
  DEFAULTS settings{};
  int yields = 0, yields_mid_chart = 0;
  owlhost::SetMessagePump([&] {
    ++yields;
    if (chart.chart_state == 0) ++yields_mid_chart;
    return 0;
  });
  std::string box;
  int boxes = 0;
  owlhost::SetMessageBoxHandler([&](void*, const char* text, const char* caption, unsigned) {
    ++boxes;
    box = std::string(caption) + ": " + text;
    return 1;
  });

  dtos(chart.date_txt, 21, 3, 1995);
  std::snprintf(chart.time_txt, sizeof chart.time_txt, "143000");
  std::snprintf(chart.zone_txt, sizeof chart.zone_txt, "03w00");
  std::snprintf(chart.lon_txt, sizeof chart.lon_txt, "046w38");
  std::snprintf(chart.lat_txt, sizeof chart.lat_txt, "23s33");
  calcmap(&chart, &settings);
  std::printf("chart %d sun %.4f yields %d\n", (int)chart.chart_state, chart.lon[BODY_SUN],
              yields_mid_chart);

#if LEDRIX_EDITION == 3
  TModule module("HOST");
  module.SetString(10001, "Host caption");
  module.SetString(10044, "The table could not be created");
  TLedrix table(&module);
#else
  TLedrix table;
#endif
  FIELD fields[2] = {};
  std::snprintf(fields[0].name, sizeof fields[0].name, "KEY");
  fields[0].type = 'C';
  fields[0].length = 16;
  fields[1].name[0] = 0x0D;
  char key[] = "\x01";
  std::string index = std::string(argv[1]) + ".lix";
  const int made = table.DB_setup(argv[1], &index[0], fields, key);
  std::printf("setup %d boxes %d%s%s\n", made, boxes, boxes > 0 ? " " : "", box.c_str());
  owlhost::SetMessagePump(nullptr);
  owlhost::SetMessageBoxHandler(nullptr);
  return jd == 36525.0 && chart.chart_state == 1 ? 0 : 1;
}
)";

TEST(Install, HostBuildsAndRunsAgainstInstalledTree) {
  const fs::path root = fs::temp_directory_path() / ("orbexa-install-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path prefix = root / "prefix";
  ASSERT_EQ(Shell("cmake --install " + BinaryDir() + " --component libraries --prefix " +
                prefix.string() + " >" + (root / "install.log").string() + " 2>&1"),
            0);
  { std::ofstream(root / "host.cpp") << kHost; }

  std::string pcdir;
  for (const auto& entry : fs::recursive_directory_iterator(prefix))
    if (entry.path().filename() == "orbexa03.pc") pcdir = entry.path().parent_path().string();
  ASSERT_FALSE(pcdir.empty()) << "orbexa03.pc not installed";

  for (const char* pc : {"orbexa03", "orbexa01"}) {
    const std::string exe = (root / pc).string();
    const std::string build = "c++ -std=c++20 " ORBEXA_HOST_EXTRA_FLAGS " -o " + exe + " " +
                              (root / "host.cpp").string() + " $(PKG_CONFIG_PATH=" + pcdir +
                              " pkg-config --cflags --libs " + pc + ")";
    ASSERT_EQ(Shell(build), 0) << build;
    const std::string out = (root / (std::string(pc) + ".out")).string();
    const std::string err = (root / (std::string(pc) + ".err")).string();
    const std::string unmakeable = (root / "no-such-dir" / "charts.dbf").string();
    // The .pc files name no run path: a host outside the system's folders says where the
    // libraries are, as it would for any other library.
    ASSERT_EQ(Shell("env LD_LIBRARY_PATH=" + fs::path(pcdir).parent_path().string() +
                  " WININI=" + (root / "win.ini").string() + " " + exe +
                  " " + unmakeable + " >" + out + " 2>" + err),
              0);
    const bool edition3 = pc[7] == '3';
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, std::string("36525.0 1 ") + (edition3 ? "3" : "1")) << pc;
    // calcmap yields through the registered pump while the chart is being calculated: at
    // least once per angle, once for the houses and once per body index of the planets.
    std::getline(in, line);
    int state = 0, yields = 0;
    double sun = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "chart %d sun %lf yields %d", &state, &sun, &yields), 3)
        << line;
    EXPECT_EQ(state, 1) << pc;
    EXPECT_NEAR(sun, 0.625, 0.01) << pc;  // 0 deg 37' Aries, as the host prints it
    EXPECT_GE(yields, 16) << pc;
    // The table library's box went to the registered handler: edition 03 with the host's own
    // texts, edition 01 with its own; nothing on standard error.
    std::getline(in, line);
    if (edition3) {
      EXPECT_EQ(line, "setup 0 boxes 1 Host caption: The table could not be created");
    } else {
      EXPECT_EQ(line.rfind("setup 0 boxes 1 ", 0), 0u) << line;
      EXPECT_GT(line.size(), std::string("setup 0 boxes 1 ").size() + 2) << line;
    }
    EXPECT_EQ(fs::file_size(err), 0u) << pc;
  }
  // The hook header and library are installed with the others.
  EXPECT_TRUE(fs::exists(prefix / "include" / "orbexa" / "host_hooks.h"));
  EXPECT_EQ(Shell("ls " + prefix.string() + "/lib*/libowlhost.a >/dev/null"), 0);
  // Each calculation library names the table library of its own edition, by its versioned
  // name, and the names are versioned.
  EXPECT_EQ(Shell("readelf -d " + prefix.string() + "/lib*/libORBEXA01.so " +
                "| grep -q 'NEEDED.*\\[libLEDRIX01.so.1\\]'"), 0);
  EXPECT_EQ(Shell("readelf -d " + prefix.string() + "/lib*/libORBEXA03.so " +
                "| grep -q 'SONAME.*\\[libORBEXA03.so.1\\]'"), 0);
  // No file installed names a run path into the build tree or an absolute one, and no .pc
  // file a run path at all.
  EXPECT_NE(Shell("grep -rq -e -rpath " + prefix.string() + "/lib*/pkgconfig"), 0);
  EXPECT_NE(Shell("for f in " + prefix.string() + "/lib*/lib*.so.1; do readelf -d $f; done " +
                "| grep -E '(RUNPATH|RPATH)' | grep -v '\\[\\$ORIGIN\\]'"), 0);
  fs::remove_all(root);
}

}  // namespace
