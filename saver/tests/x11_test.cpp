// SPDX-License-Identifier: MIT
// The saver in a real X server (an Xvfb of the test's own): full screen with the glyphs of the
// chosen set and the credit line, ended by a key, a button, a mouse move or the loss of the
// focus; the configuration dialog driven with xdotool. With QUORIN_SCREENSHOT_DIR set, the
// screenshots are kept there as PNG files.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "x11_harness.h"

namespace {

using namespace std::chrono_literals;
using x11_test::Shot;
using x11_test::Xvfb;

const std::string kQuorin = std::string(ORBEXA_BINARY_DIR) + "/bin/quorin";

std::string KeepAs(const char* name) {
  const char* dir = std::getenv("QUORIN_SCREENSHOT_DIR");
  return dir != nullptr ? std::string(dir) + "/" + name : std::string();
}

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = std::make_unique<Xvfb>(640, 480);
    ASSERT_TRUE(x_->Ok()) << "Xvfb did not start";
    char tmpl[] = "/tmp/quorin-x11-XXXXXX";
    close(mkstemp(tmpl));
    ini_ = tmpl;
  }
  void TearDown() override {
    x11_test::Kill(pid_);
    x_.reset();
    std::remove(ini_.c_str());
  }
  void WriteIni(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
  std::string ReadIni() const {
    std::ifstream in(ini_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Start(const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {kQuorin};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = x11_test::Spawn(argv, {x_->Env(), "WININI=" + ini_});
  }
  // The id of the window titled `title`, once it is mapped (0 after 5 seconds without).
  std::string WaitWindow(const std::string& title) {
    for (int i = 0; i < 500; ++i) {
      std::string id = x_->Run("xdotool search --onlyvisible --name '^" + title + "$'");
      if (!id.empty()) return id.substr(0, id.find('\n'));
      std::this_thread::sleep_for(10ms);
    }
    return "";
  }
  std::optional<int> Wait(std::chrono::milliseconds t) {
    auto r = x11_test::WaitExit(pid_, t);
    if (r) pid_ = -1;
    return r;
  }
  std::unique_ptr<Xvfb> x_;
  std::string ini_;
  pid_t pid_ = -1;
};

struct SetCase {
  const char* objects;
  const char* png;
  std::vector<uint32_t> colours;
};

TEST_F(X11Test, SaverCoversTheScreenWithTheChosenSetAndTheCreditLine) {
  const SetCase cases[] = {
      {"0", "saver-signs.png", {0xFF0000, 0x00FF00, 0xFFFF00, 0x00FFFF}},
      {"1", "saver-planets.png", {0x0000FF, 0xFFFF00, 0xFF0000, 0x00FF00}},
      // In four seconds, glyphs 0 to 2 have come onto the canvas.
      {"2", "saver-aspects.png", {0x00FF00, 0x00FFFF}},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(std::string("Objects=") + c.objects);
    WriteIni(std::string("[QUORINScreenSaver]\r\nObjects=") + c.objects + "\r\nSpeed=2\r\n");
    Start();
    const std::string id = WaitWindow("QUORIN Screen Saver");
    ASSERT_FALSE(id.empty());
    const std::string geometry = x_->Run("xdotool getwindowgeometry " + id);
    EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 640x480"), std::string::npos) << geometry;
    const bool aspects = std::string(c.objects) == "2";
    // For the kept screenshot the trails get time to cross the canvas.
    const int wait_ms = aspects ? (KeepAs(c.png).empty() ? 4000 : 14000) : 2000;
    std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    const Shot s = x11_test::Screenshot(*x_, KeepAs(c.png));
    ASSERT_EQ(s.w, 640);
    for (uint32_t colour : c.colours) EXPECT_GT(s.Count(0, 0, 640, 420, colour), 20) << std::hex << colour;
    // The aspects paint trails: far more colour than the glyphs' own squares hold.
    if (aspects) {
      EXPECT_GT(640 * 420 - s.Count(0, 0, 640, 420, 0), 3 * 256);
    }
    // The credit line: blue, in its 36-pixel cell above the last four rows, right of the start.
    EXPECT_GT(s.Count(0, 440, 640, 476, 0x0000FF), 200);
    EXPECT_EQ(s.Count(0, 476, 640, 480, 0x0000FF), 0);
    x_->Run("xdotool key space");
    EXPECT_EQ(Wait(1s), std::optional<int>(0));
  }
}

TEST_F(X11Test, AnyInputEndsTheSaverWithinASecond) {
  const char* inputs[] = {"key a",        "key alt",     "key ctrl+alt+x", "click 1",
                          "click 2",      "click 3",     "mousemove_relative 1 0",
                          "mousemove_relative -- 0 -1"};
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    Start();
    ASSERT_FALSE(WaitWindow("QUORIN Screen Saver").empty());
    std::this_thread::sleep_for(300ms);
    // Still running: the mouse-move report at the start point when the window came up did
    // not end it.
    ASSERT_FALSE(x11_test::WaitExit(pid_, 0ms).has_value());
    x_->Run(std::string("xdotool ") + input);
    EXPECT_EQ(Wait(1s), std::optional<int>(0));
  }
}

TEST_F(X11Test, LossOfTheFocusEndsTheSaver) {
  Start();
  const std::string saver = WaitWindow("QUORIN Screen Saver");
  ASSERT_FALSE(saver.empty());
  std::this_thread::sleep_for(300ms);
  // Another window of another program takes the focus.
  Display* d = XOpenDisplay(x_->Display().c_str());
  ASSERT_NE(d, nullptr);
  Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 50, 50, 0, 0, 0);
  XMapWindow(d, other);
  XSync(d, False);
  std::this_thread::sleep_for(100ms);
  XSetInputFocus(d, other, RevertToParent, CurrentTime);
  XSync(d, False);
  EXPECT_EQ(Wait(1s), std::optional<int>(0));
  XCloseDisplay(d);
}

// The centre of a dialog control in window pixels, from its place in dialog units and the
// dialog's size on the screen (125 x 121 units).
std::string ControlCentre(const std::string& geometry, int x, int y, int cx, int cy) {
  int w = 0, h = 0;
  const size_t g = geometry.find("Geometry: ");
  std::sscanf(geometry.c_str() + g + 10, "%dx%d", &w, &h);
  return std::to_string((2 * x + cx) * w / 250) + " " + std::to_string((2 * y + cy) * h / 242);
}

TEST_F(X11Test, DialogAspectsAndOkWriteTheProfile) {
  Start({"-c"});
  const std::string id = WaitWindow("QUORIN Screen Saver");
  ASSERT_FALSE(id.empty());
  const std::string geometry = x_->Run("xdotool getwindowgeometry " + id);
  std::this_thread::sleep_for(300ms);
  // No "Desktop" window: the dialog has no parent.
  EXPECT_NE(x_->Run("xprop -id " + id + " WM_TRANSIENT_FOR").find("not found"), std::string::npos);
  if (!KeepAs("saver-dialog.png").empty()) x_->Run("import -window " + id + " " + KeepAs("saver-dialog.png"));
  x_->Run("xdotool mousemove --window " + id + " " + ControlCentre(geometry, 9, 44, 57, 10) + " click 1");
  std::this_thread::sleep_for(200ms);
  x_->Run("xdotool mousemove --window " + id + " " + ControlCentre(geometry, 81, 6, 37, 25) + " click 1");
  EXPECT_EQ(Wait(2s), std::optional<int>(0));
  EXPECT_EQ(ReadIni(), "[QUORINScreenSaver]\nObjects=2\nSpeed=2\n");
}

TEST_F(X11Test, DialogCancelLeavesTheFileAsItWas) {
  const std::string ini = "[QUORINScreenSaver]\r\nObjects=1\r\nSpeed=0\r\n";
  WriteIni(ini);
  Start({"/c"});
  const std::string id = WaitWindow("QUORIN Screen Saver");
  ASSERT_FALSE(id.empty());
  const std::string geometry = x_->Run("xdotool getwindowgeometry " + id);
  std::this_thread::sleep_for(300ms);
  x_->Run("xdotool mousemove --window " + id + " " + ControlCentre(geometry, 9, 19, 58, 10) + " click 1");
  std::this_thread::sleep_for(200ms);
  x_->Run("xdotool mousemove --window " + id + " " + ControlCentre(geometry, 81, 39, 37, 25) + " click 1");
  EXPECT_EQ(Wait(2s), std::optional<int>(0));
  EXPECT_EQ(ReadIni(), ini);
}

TEST_F(X11Test, DesktopWindowBecomesTheDialogsParent) {
  Display* d = XOpenDisplay(x_->Display().c_str());
  ASSERT_NE(d, nullptr);
  Window desktop = XCreateSimpleWindow(d, DefaultRootWindow(d), 100, 50, 400, 300, 0, 0, 0);
  XStoreName(d, desktop, "Desktop");
  XMapWindow(d, desktop);
  XSync(d, False);
  Start({"-c"});
  const std::string id = WaitWindow("QUORIN Screen Saver");
  ASSERT_FALSE(id.empty());
  std::this_thread::sleep_for(300ms);
  const std::string transient = x_->Run("xprop -id " + id + " WM_TRANSIENT_FOR");
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(desktop));
  EXPECT_NE(transient.find(hex), std::string::npos) << transient;
  // Placed in the parent, 22 x 27 dialog units from its corner.
  const std::string geometry = x_->Run("xdotool getwindowgeometry " + id);
  int px = 0, py = 0;
  std::sscanf(geometry.c_str() + geometry.find("Position: ") + 10, "%d,%d", &px, &py);
  EXPECT_GT(px, 100);
  EXPECT_GT(py, 50);
  // Escape ends it as the window manager's close does: without writing.
  x_->Run("xdotool key Escape");
  EXPECT_EQ(Wait(2s), std::optional<int>(0));
  EXPECT_EQ(ReadIni(), "");
  XCloseDisplay(d);
}

TEST_F(X11Test, SigtermClosesTheSaverAndEndsTheDialogAsBefore) {
  // The saver closes as by an input, with status 0.
  Start();
  ASSERT_FALSE(WaitWindow("QUORIN Screen Saver").empty());
  kill(pid_, SIGTERM);
  EXPECT_EQ(Wait(1s), std::optional<int>(0));
  // The dialog has no window to close: the signal ends it, and nothing is written.
  Start({"-c"});
  ASSERT_FALSE(WaitWindow("QUORIN Screen Saver").empty());
  kill(pid_, SIGTERM);
  EXPECT_EQ(Wait(1s), std::optional<int>(128 + SIGTERM));
  EXPECT_EQ(ReadIni(), "");
}

TEST_F(X11Test, WithoutADisplayTheProgramSaysSo) {
  pid_ = x11_test::Spawn({kQuorin}, {"DISPLAY=", "WININI=" + ini_});
  EXPECT_EQ(Wait(5s), std::optional<int>(1));
}

}  // namespace
