// The installed tree serves a host that knows only pkg-config: headers, libraries and the four
// .pc files, each edition on its own table library.
#include <gtest/gtest.h>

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

// A host of either edition: a day number from the calendar and the table library's date
// order, both reached through the installed headers.
const char kHost[] = R"(#include <cstdio>
#include "orbexa.h"
int main() {
  double jd = to_julian(12.0, 1, 1, 2000);
  std::printf("%.1f %d %d\n", jd, (int)getdf(), (int)ORBEXA_EDITION);
  return jd == 36525.0 ? 0 : 1;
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
    ASSERT_EQ(Shell("env -u LD_LIBRARY_PATH WININI=" + (root / "win.ini").string() + " " + exe +
                  " >" + out),
              0);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, std::string("36525.0 1 ") + (pc[7] == '3' ? "3" : "1")) << pc;
  }
  // Each calculation library names the table library of its own edition.
  EXPECT_EQ(Shell("readelf -d " + prefix.string() + "/lib*/libORBEXA01.so " +
                "| grep -q 'NEEDED.*libLEDRIX01.so'"), 0);
  fs::remove_all(root);
}

}  // namespace
