// SPDX-License-Identifier: MIT
// Each edition of the calculation library loads only beside the table library of its own
// edition: it names that library, and its imports carry that edition's symbol version, so the
// other edition's library fails to stand in even under the expected file name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string BinaryDir() {
  return ORBEXA_BINARY_DIR;
}

class EditionBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("orbexa-edition-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Copies build/lib/<from> into the test folder as <to>.
  void Place(const std::string& from, const std::string& to) {
    fs::copy_file(BinaryDir() + "/lib/" + from, dir_ / to, fs::copy_options::overwrite_existing);
  }

  // Exit status of the probe loading <lib> from the test folder; its message in *message.
  int Load(const std::string& lib, std::string* message) {
    const fs::path log = dir_ / "probe.log";
    const std::string cmd = "env -u LD_LIBRARY_PATH " + BinaryDir() + "/tests/load_probe " +
                            (dir_ / lib).string() + " 2>" + log.string();
    int status = std::system(cmd.c_str());
    std::string text;
    if (FILE* f = std::fopen(log.c_str(), "r")) {
      char buf[1024];
      while (std::fgets(buf, sizeof buf, f)) text += buf;
      std::fclose(f);
    }
    *message = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

struct Edition {
  const char* calc;
  const char* own_table;
  const char* other_table;
  const char* own_version;
};
const Edition kEditions[] = {
    // The table libraries under the versioned names the calculation libraries ask for.
    {"libORBEXA03.so", "libLEDRIX03.so.1", "libLEDRIX01.so.1", "LEDRIX03"},
    {"libORBEXA01.so", "libLEDRIX01.so.1", "libLEDRIX03.so.1", "LEDRIX01"},
};

TEST_F(EditionBinding, LoadsBesideItsOwnEdition) {
  for (const Edition& e : kEditions) {
    Place(e.calc, e.calc);
    Place(e.own_table, e.own_table);
    std::string msg;
    EXPECT_EQ(Load(e.calc, &msg), 0) << e.calc << ": " << msg;
  }
}

TEST_F(EditionBinding, RefusedWhereOnlyTheOtherEditionIsFound) {
  for (const Edition& e : kEditions) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Place(e.calc, e.calc);
    Place(e.other_table, e.other_table);
    std::string msg;
    EXPECT_EQ(Load(e.calc, &msg), 1) << e.calc;
    EXPECT_NE(msg.find(e.own_table), std::string::npos) << msg;
  }
}

TEST_F(EditionBinding, OtherEditionUnderTheExpectedNameIsRefused) {
  for (const Edition& e : kEditions) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Place(e.calc, e.calc);
    Place(e.other_table, e.own_table);  // the wrong edition, renamed
    std::string msg;
    EXPECT_EQ(Load(e.calc, &msg), 1) << e.calc;
    EXPECT_NE(msg.find(e.own_version), std::string::npos) << msg;
  }
}

}  // namespace
