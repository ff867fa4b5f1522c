// SPDX-License-Identifier: MIT
// What the saver's tests without a display share: a profile file of their own, a fake clock,
// a screen of a chosen size, and reading the profile file back.
#ifndef SAVER_TESTS_SAVER_TEST_ENV_H
#define SAVER_TESTS_SAVER_TEST_ENV_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "casement/application.h"
#include "casement/test_hooks.h"
#include "casement/clock.h"
#include "casement/display.h"

namespace saver_test {

inline uint32_t g_now = 0;
inline int64_t g_calendar = 0;
inline uint32_t FakeNow() { return g_now; }
inline int64_t FakeCalendar() { return g_calendar; }

class SaverEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quorin-test-XXXXXX";
    const int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = tmpl;
    std::remove(path_.c_str());  // no profile file at all to start with
    setenv("WININI", path_.c_str(), 1);
    g_now = 1000;
    g_calendar = 1700000000;
    casement::testing::SetClocks(FakeNow, FakeCalendar);
    casement::testing::SetScreen(640, 480);
    casement::testing::SetCursorPos({100, 100});
    casement::testing::ClearPostedMessages();
  }
  void TearDown() override {
    casement::testing::SetClocks(nullptr, nullptr);
    casement::testing::SetScreen(0, 0);
    casement::testing::ClearPostedMessages();
    std::remove(path_.c_str());
  }
  void WriteProfile(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
  }
  std::string ReadProfile() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string path_;
};

}  // namespace saver_test

#endif
