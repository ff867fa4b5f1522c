// SPDX-License-Identifier: MIT
// The saver as a hack of the system's screen saver, in an Xvfb of the test's own: drawn into
// the root window or a given window, the canvas enlarged to fill it and centred, frames
// through shared memory (or the connection where the server has no MIT-SHM), untouched by
// input, and ended by SIGTERM or by the window's end within a second with status 0 (in the
// sanitizer build the leak checker turns any leak into another status). Then the real
// XScreenSaver daemon, run as an unprivileged user, starting and stopping it. With
// QUORIN_SCREENSHOT_DIR set, the screenshot of the root window is kept there.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "x11_harness.h"

namespace {

using namespace std::chrono_literals;
using x11_test::Shot;
using x11_test::Xvfb;

const std::string kQuorin = std::string(ORBEXA_BINARY_DIR) + "/bin/quorin";
const uint32_t kSignColours[] = {0xFF0000, 0x00FF00, 0xFFFF00, 0x00FFFF};

// Pixels of the glyph colours (not black, not the credit line's blue) in a rectangle.
int GlyphPixels(const Shot& s, int l, int t, int r, int b) {
  int n = 0;
  for (uint32_t c : kSignColours) n += s.Count(l, t, r, b, c);
  return n;
}

// The shared-memory segments of `bytes` bytes that some process still has attached.
// Shared segments of `bytes` that process `creator` made. Only the hack's own segments count:
// other programs on the machine (tests running beside this one) make segments of screen size too.
int SegmentsOfSize(long bytes, pid_t creator) {
  std::ifstream in("/proc/sysvipc/shm");
  std::string line;
  std::getline(in, line);
  int n = 0;
  while (std::getline(in, line)) {
    long key, id, perms, size, cpid;
    if (std::sscanf(line.c_str(), "%ld %ld %lo %ld %ld", &key, &id, &perms, &size, &cpid) == 5 &&
        size == bytes && cpid == creator)
      ++n;
  }
  return n;
}

std::string Hex(unsigned long id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", id);
  return buf;
}

class HostWindowTest : public ::testing::Test {
 protected:
  void StartServer(int w, int h, const std::vector<std::string>& extra = {}) {
    x_ = std::make_unique<Xvfb>(w, h, extra);
    ASSERT_TRUE(x_->Ok()) << "Xvfb did not start";
    char tmpl[] = "/tmp/quorin-host-XXXXXX";
    close(mkstemp(tmpl));
    ini_ = tmpl;
    std::ofstream(ini_) << "[QUORINScreenSaver]\nObjects=1\nSpeed=0\n";  // the options must win
  }
  void TearDown() override {
    x11_test::Kill(pid_);
    if (d_ != nullptr) XCloseDisplay(d_);
    x_.reset();
    if (!ini_.empty()) std::remove(ini_.c_str());
  }
  void Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {kQuorin};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> e = {x_->Env(), "WININI=" + ini_};
    e.insert(e.end(), env.begin(), env.end());
    pid_ = x11_test::Spawn(argv, e, 2, false);
  }
  std::optional<int> Wait(std::chrono::milliseconds t) {
    auto r = x11_test::WaitExit(pid_, t);
    if (r) pid_ = -1;
    return r;
  }
  // A window of the test's own, as the screen-saver daemon makes one for its hack.
  Window MakeWindow(int x, int y, int w, int h) {
    if (d_ == nullptr) d_ = XOpenDisplay(x_->Display().c_str());
    Window win = XCreateSimpleWindow(d_, DefaultRootWindow(d_), x, y, static_cast<unsigned>(w),
                                     static_cast<unsigned>(h), 0, 0, 0x808080);
    XMapWindow(d_, win);
    XSync(d_, False);
    return win;
  }
  // A screenshot once glyphs show in the rectangle (after at most three seconds).
  Shot ShotWithGlyphs(int l, int t, int r, int b) {
    Shot s;
    for (int i = 0; i < 15; ++i) {
      std::this_thread::sleep_for(200ms);
      s = x11_test::Screenshot(*x_);
      if (s.w > 0 && GlyphPixels(s, l, t, r, b) > 1000) break;
    }
    return s;
  }

  std::unique_ptr<Xvfb> x_;
  Display* d_ = nullptr;
  std::string ini_;
  pid_t pid_ = -1;
};

TEST_F(HostWindowTest, RootFilledWithTheCanvasEnlargedAndCentredInputIgnoredSigtermEnds) {
  StartServer(1920, 1080);
  Start({"-root", "-objects", "0", "-speed", "2"});
  // The saver's 640 x 480 screen, 1080 / 480 = 2.25 times larger: 1440 x 1080, from x = 240
  // to 1680.
  const Shot s = ShotWithGlyphs(0, 0, 1920, 1080);
  ASSERT_EQ(s.w, 1920);
  EXPECT_GT(GlyphPixels(s, 240, 0, 1680, 1080), 20000);
  // Far beyond the 640 x 420 corner of the display, on all sides of the centre.
  EXPECT_GT(GlyphPixels(s, 960, 495, 1680, 1080), 2000);
  EXPECT_GT(GlyphPixels(s, 240, 495, 960, 1080), 2000);
  EXPECT_GT(GlyphPixels(s, 960, 0, 1680, 495), 2000);
  // Nothing of the signs in the strips beside the screen.
  EXPECT_EQ(GlyphPixels(s, 0, 0, 240, 1080), 0);
  EXPECT_EQ(GlyphPixels(s, 1680, 0, 1920, 1080), 0);
  if (const char* dir = std::getenv("QUORIN_SCREENSHOT_DIR"))
    x11_test::Screenshot(*x_, std::string(dir) + "/saver-hosted.png");
  // The frames come through a shared segment of the window's size.
  const pid_t hack = pid_;
  EXPECT_EQ(SegmentsOfSize(1920L * 1080 * 4, hack), 1);

  // Input is the daemon's business: none of it ends the hack.
  for (const char* input : {"key a", "click 1", "mousemove 500 500", "mousemove_relative 3 3"})
    x_->Run(std::string("xdotool ") + input);
  std::this_thread::sleep_for(500ms);
  ASSERT_FALSE(x11_test::WaitExit(pid_, 0ms).has_value());

  const auto t0 = std::chrono::steady_clock::now();
  kill(pid_, SIGTERM);
  EXPECT_EQ(Wait(1s), std::optional<int>(0));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
  EXPECT_EQ(SegmentsOfSize(1920L * 1080 * 4, hack), 0);
}

// The bounding box of the pixels of `colours` in a screenshot (right and bottom outside);
// empty (right <= left) when there are none.
struct Box {
  int l = 1 << 30, t = 1 << 30, r = 0, b = 0;
  int n = 0;
};
Box Bounds(const Shot& s, const std::vector<uint32_t>& colours) {
  Box box;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      for (uint32_t c : colours)
        if (s.At(x, y) == c) {
          box.l = std::min(box.l, x);
          box.t = std::min(box.t, y);
          box.r = std::max(box.r, x + 1);
          box.b = std::max(box.b, y + 1);
          ++box.n;
        }
  return box;
}

// Stand-alone and as a hack, on screens of today's sizes and a portrait one: the saver's
// 640 x 480 screen enlarged as far as it fits, centred, the margins black. The ring of signs
// shows whole, at the size and the place where the fitted canvas puts it, so the canvas's
// corners are where the scale puts them, inside the window; the credit line shows whole
// below the canvas.
TEST_F(HostWindowTest, TheWholeScreenFitsEveryDisplayStandAloneAndAsAHack) {
  struct Size { int w, h; };
  const Size sizes[] = {{1920, 1080}, {1280, 720}, {1080, 1920}};
  const std::vector<uint32_t> signs(std::begin(kSignColours), std::end(kSignColours));
  for (const Size& z : sizes) {
    StartServer(z.w, z.h);
    std::ofstream(ini_) << "[QUORINScreenSaver]\nObjects=0\nSpeed=2\n";
    const double scale = std::min(z.w / 640.0, z.h / 480.0);
    const int sw = static_cast<int>(640 * scale + 1e-9), sh = static_cast<int>(480 * scale + 1e-9);
    const int left = (z.w - sw) / 2, top = (z.h - sh) / 2;
    // The canvas's corners, inside the window whatever its aspect.
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    ASSERT_LE(left + 640 * scale, z.w + 0.5);
    ASSERT_LE(top + 420 * scale, z.h + 0.5);
    for (const bool hack : {false, true}) {
      SCOPED_TRACE(std::to_string(z.w) + "x" + std::to_string(z.h) + (hack ? " as a hack" : " stand-alone"));
      Start(hack ? std::vector<std::string>{"-root", "-objects", "0"} : std::vector<std::string>{});
      // Once the signs show and the credit line has come some way onto the screen.
      Shot s;
      Box ring, credit;
      for (int i = 0; i < 25; ++i) {
        std::this_thread::sleep_for(200ms);
        s = x11_test::Screenshot(*x_);
        if (s.w == 0) continue;
        ring = Bounds(s, signs);
        credit = Bounds(s, {0x0000FF});
        if (ring.n > 1000 && credit.n > 300 * scale * scale) break;
      }
      ASSERT_EQ(s.w, z.w);
      if (const char* dir = std::getenv("QUORIN_SCREENSHOT_DIR"))
        x11_test::Screenshot(*x_, std::string(dir) + "/saver-" + std::to_string(z.w) + "x" + std::to_string(z.h) +
                                      (hack ? "-hack" : "") + ".png");
      if (!hack) {
        const std::string id = x_->Run("xdotool search --onlyvisible --name '^QUORIN Screen Saver$'");
        const std::string geometry = x_->Run("xdotool getwindowgeometry " + id.substr(0, id.find('\n')));
        EXPECT_NE(geometry.find("Geometry: " + std::to_string(z.w) + "x" + std::to_string(z.h)), std::string::npos)
            << geometry;
      }
      // The whole ring, at the scale and the place the fit gives: centred at (320, 220) of
      // the screen, 2 x 160 pixels across its centres plus a sign's picture (about 34 of
      // its square's 64 pixels), 5 pixels less where the ring stands between two whole
      // 30 degrees.
      ASSERT_GT(ring.n, 1000);
      EXPECT_NEAR((ring.l + ring.r) / 2.0, left + 320 * scale, 4 * scale);
      EXPECT_NEAR((ring.t + ring.b) / 2.0, top + 220 * scale, 4 * scale);
      EXPECT_NEAR(ring.r - ring.l, 354 * scale, 12 * scale);
      EXPECT_NEAR(ring.b - ring.t, 354 * scale, 12 * scale);
      // The credit line: whole rows below the canvas and above the screen's last four, inside
      // the screen's columns; nothing of it in the margins.
      ASSERT_GT(credit.n, 300 * scale * scale);
      EXPECT_GE(credit.t, top + 420 * scale - 1);
      EXPECT_LE(credit.b, top + 476 * scale + 1);
      EXPECT_GE(credit.l, left);
      EXPECT_LE(credit.r, left + sw);
      // Black margins: nothing but black outside the fitted screen.
      const int outside = s.w * s.h - s.Count(0, 0, s.w, s.h, 0) - (sw * sh - s.Count(left, top, left + sw, top + sh, 0));
      EXPECT_EQ(outside, 0);
      kill(pid_, SIGTERM);
      EXPECT_EQ(Wait(1s), std::optional<int>(0));
    }
    x_.reset();
    std::remove(ini_.c_str());
  }
}

TEST_F(HostWindowTest, WindowFromTheOptionOrTheEnvironmentEndsWithTheWindow) {
  StartServer(1024, 768);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool env;
  };
  const Case cases[] = {
      {"-window-id", {"-window-id", "ID"}, false},
      {"--window-id", {"--window-id", "ID"}, false},
      {"--root with XSCREENSAVER_WINDOW", {"--root"}, true},
      {"XSCREENSAVER_WINDOW alone", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 800 x 525 at (100, 120): the saver's 640 x 480 screen 1.09 times larger, 700 x 525.
    const Window w = MakeWindow(100, 120, 800, 525);
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "ID") a = std::to_string(w);  // decimal here, hexadecimal in the variable
    args.insert(args.end(), {"-objects", "0"});
    Start(args, c.env ? std::vector<std::string>{"XSCREENSAVER_WINDOW=" + Hex(w)} : std::vector<std::string>{});
    const Shot s = ShotWithGlyphs(100, 120, 900, 645);
    ASSERT_EQ(s.w, 1024);
    EXPECT_GT(GlyphPixels(s, 150, 120, 850, 645), 4000);
    // Nothing outside the window: the root stays as it was.
    EXPECT_EQ(GlyphPixels(s, 0, 0, 1024, 120) + GlyphPixels(s, 0, 645, 1024, 768), 0);
    XDestroyWindow(d_, w);
    XSync(d_, False);
    EXPECT_EQ(Wait(1s), std::optional<int>(0));
  }
}

TEST_F(HostWindowTest, WithoutSharedMemoryTheFramesComeThroughTheConnection) {
  StartServer(960, 630, {"-extension", "MIT-SHM"});
  Start({"-root", "-objects", "0"});
  // The scale is 630 / 480 = 1.31: the saver's screen, 840 x 630, fills the display's height.
  const Shot s = ShotWithGlyphs(0, 0, 960, 630);
  EXPECT_GT(GlyphPixels(s, 480, 315, 960, 630), 1000);
  EXPECT_GT(GlyphPixels(s, 0, 0, 480, 315), 1000);
  EXPECT_EQ(SegmentsOfSize(960L * 630 * 4, pid_), 0);
  kill(pid_, SIGTERM);
  EXPECT_EQ(Wait(1s), std::optional<int>(0));
}

TEST_F(HostWindowTest, BadOptionsAreNamedWithTheirValue) {
  StartServer(640, 480);
  struct Case {
    std::string args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"-root -objects 3", 2, "-objects must be 0, 1 or 2, not \"3\""},
      {"--root --speed fast", 2, "--speed must be 0, 1 or 2, not \"fast\""},
      {"-root -speed", 2, "-speed must be 0, 1 or 2, not nothing"},
      {"-window-id 0x0", 2, "-window-id needs a window id"},
      {"-window-id 12abc", 2, "not \"12abc\""},
      {"-root -fps", 2, "unknown option \"-fps\""},
      {"-window-id 0x1fffff0", 1, "there is no window 0x1fffff0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string out = x11_test::Capture(x_->Env() + " WININI=" + ini_ + " " + kQuorin + " " + c.args +
                                              " 2>&1; echo \"status=$?\"");
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_NE(out.find("status=" + std::to_string(c.status)), std::string::npos) << out;
  }
  const std::string help = x11_test::Capture(kQuorin + " --help; echo \"status=$?\"");
  EXPECT_NE(help.find("-window-id"), std::string::npos) << help;
  EXPECT_NE(help.find("status=0"), std::string::npos) << help;
}

// The daemon starts no hacks as root: it runs as `nobody` when the test is root, else as the
// test's own user, with a home of its own holding a configuration that lists only quorin.
class XScreenSaverTest : public HostWindowTest {
 protected:
  static constexpr const char* kHackArgs = " --root --speed 1 --objects 0";
  void SetUp() override {
    if (system("command -v xscreensaver >/dev/null && command -v xscreensaver-command >/dev/null") != 0)
      GTEST_SKIP() << "xscreensaver is not installed (scripts/setup.sh installs it)";
    if (getuid() == 0) {
      if (getpwnam("nobody") == nullptr || system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "no user nobody or no setpriv to run xscreensaver unprivileged";
      as_user_ = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    }
    StartServer(1280, 840);
    char tmpl[] = "/tmp/quorin-xss-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    home_ = tmpl;
    std::ofstream(home_ + "/.xscreensaver") << "mode: one\nselected: 0\ntimeout: 0:30:00\nlock: False\n"
                                               "fade: False\nunfade: False\nsplash: False\n"
                                               "programs: " + kQuorin + kHackArgs + " \\n\n";
    std::ofstream(home_ + "/win.ini");
    if (getuid() == 0) {
      const passwd* pw = getpwnam("nobody");
      for (const std::string& f : {home_, home_ + "/.xscreensaver", home_ + "/win.ini"})
        if (chown(f.c_str(), pw->pw_uid, pw->pw_gid) != 0) GTEST_SKIP() << "cannot hand " << f << " to nobody";
    }
    daemon_ = x11_test::Spawn({"sh", "-c", "exec " + Env() + "xscreensaver -no-splash"}, {});
    // Ready once it answers.
    for (int i = 0; i < 50 && Command("-version").find("XScreenSaver") == std::string::npos; ++i)
      std::this_thread::sleep_for(100ms);
  }
  void TearDown() override {
    x11_test::Kill(daemon_);
    HostWindowTest::TearDown();
    if (!home_.empty()) system(("rm -rf " + home_).c_str());
  }
  std::string Env() const {
    return as_user_ + "env -i HOME=" + home_ + " PATH=/usr/bin:/bin " + x_->Env() + " WININI=" + home_ + "/win.ini ";
  }
  std::string Command(const std::string& what) const {
    return x11_test::Capture(Env() + "xscreensaver-command " + what + " 2>&1");
  }
  // The pid of the running hack (0: none), told from the other tests' runs by its options.
  static pid_t Hack() {
    const std::string out = x11_test::Capture("pgrep -f '^" + kQuorin + kHackArgs + "$'");
    return out.empty() ? 0 : static_cast<pid_t>(std::atoi(out.c_str()));
  }

  std::string as_user_, home_;
  pid_t daemon_ = -1;
};

TEST_F(XScreenSaverTest, ActivateShowsTheHackAndDeactivateEndsIt) {
  ASSERT_NE(Command("-version").find("XScreenSaver"), std::string::npos) << "the daemon did not answer";
  EXPECT_NE(Command("-activate").find("blanking"), std::string::npos);
  const Shot s = ShotWithGlyphs(0, 0, 1280, 840);
  ASSERT_EQ(s.w, 1280);
  // The saver's screen 1.75 times larger fills the display's height: signs all over it.
  EXPECT_GT(GlyphPixels(s, 640, 420, 1280, 840), 2000);
  EXPECT_GT(GlyphPixels(s, 0, 0, 640, 420), 2000);
  const pid_t hack = Hack();
  EXPECT_NE(hack, 0);
  Command("-deactivate");
  bool gone = false;
  for (int i = 0; i < 30 && !gone; ++i) {
    std::this_thread::sleep_for(100ms);
    gone = Hack() == 0;
  }
  EXPECT_TRUE(gone) << "the hack still runs after -deactivate";
}

}  // namespace
