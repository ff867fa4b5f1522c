// SPDX-License-Identifier: MIT
// The screen-saver frame: mode choice, pacing of the steps, the response table that ends the
// saver, the window's class and style, the cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "my_window.h"
#include "casement/gdi_objects.h"
#include "casement/test_hooks.h"
#include "quorin_module.h"
#include "saver_test_env.h"
#include "scrnsav_app.h"
#include "scrnsav_dlg.h"
#include "scrnsav_window.h"

namespace {

using saver_test::g_now;

// A saver window that counts its steps, takes `step_ms` of the fake clock per step and asks
// to close after `close_after` steps.
class CountingWindow : public scrnsav::TScrnSavWindow {
 public:
  CountingWindow() : scrnsav::TScrnSavWindow(nullptr, nullptr, nullptr) {}
  void Animate() override {
    ++steps;
    g_now += step_ms;
    if (close_after > 0 && steps == close_after) CloseSaver();
  }
  int steps = 0;
  uint32_t step_ms = 17;  // a frame of a 60 Hz display
  int close_after = 0;
};

class TestApp : public scrnsav::TScrnSavApp {
 public:
  explicit TestApp(std::string tail) : scrnsav::TScrnSavApp("test", quorin::Module(), std::move(tail)) {
    SpeedSetting = 2;  // the fake clock moves only with the steps
  }
  void MakeSaverWindow() override {
    ++saver_windows_made;
    auto* w = new CountingWindow();
    w->close_after = 3;
    SaverWindow = w;
  }
  void MakeConfigDialog() override {
    ++dialogs_made;
    ConfigDialog = new scrnsav::TScrnSavDlg(nullptr, "IDD_CONFIGURE_BWCC", &GetModule());
  }
  int saver_windows_made = 0;
  int dialogs_made = 0;
};

using FrameTest = saver_test::SaverEnv;

// The tail is compared as a whole and with case, so even a blank before or after "/c" starts the
// saver instead of the dialog.
TEST_F(FrameTest, OnlyTheWholeTailSlashCOrDashCConfigures) {
  struct Case { const char* tail; bool configures; };
  const Case cases[] = {{"/c", true},   {"-c", true},   {"/C", false}, {"-C", false},
                        {"/c ", false}, {"-c x", false}, {"", false},  {"/s", false},
                        {"c", false},   {" /c", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("tail \"") + c.tail + "\"");
    // Taken before the application exists, because a saver window hides the cursor while it lives.
    const int cursor = casement::testing::CursorCount();
    TestApp app(c.tail);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.Configuring, c.configures ? 1 : 0);
    EXPECT_EQ(app.dialogs_made, c.configures ? 1 : 0);
    EXPECT_EQ(app.saver_windows_made, c.configures ? 0 : 1);
    EXPECT_EQ(app.ConfigDialog, nullptr);  // deleted after the dialog ran
    EXPECT_EQ(app.SaverWindow, nullptr);   // deleted with the main window
    EXPECT_EQ(casement::testing::CursorCount(), cursor);  // shown again
  }
}

TEST_F(FrameTest, SaverModeRunsUntilTheWindowPostsClose) {
  TestApp app("");
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.saver_windows_made, 1);
  EXPECT_EQ(app.GetMainWindow(), nullptr);
}

TEST_F(FrameTest, InitMainWindowMakesTheSaverTheMainWindowAndTakesTheTime) {
  TestApp app("");
  // Set to 1 first so that the reset by InitMainWindow() can be seen.
  app.Configuring = 1;
  g_now = 4242;
  app.InitMainWindow();
  EXPECT_EQ(app.Configuring, 0);
  ASSERT_NE(app.SaverWindow, nullptr);
  EXPECT_EQ(app.GetMainWindow(), app.SaverWindow);
  EXPECT_EQ(app.LastStepTime, 4242u);
}

TEST_F(FrameTest, StepsDueBySpeedElapsedTimeAndRefreshRate) {
  struct Case { int16_t speed; uint64_t elapsed; double refresh; uint64_t due; };
  const Case cases[] = {
      // The first step at once; a frame counts from the middle of a refresh period (8.3 ms).
      {2, 0, 60, 1},    {2, 8, 60, 1},    {2, 9, 60, 2},     {2, 25, 60, 3},
      {1, 9, 60, 1},    {1, 24, 60, 1},   {1, 25, 60, 2},
      {0, 58, 60, 1},   {0, 59, 60, 2},
      // One second: 60, 30 and 15 steps after the first, whatever the display's rate.
      {2, 1000, 60, 61}, {1, 1000, 60, 31}, {0, 1000, 60, 16},
      {2, 1000, 144, 61}, {1, 1000, 144, 31}, {0, 1000, 75, 16},
      // Any value but 1 and 2 is Slow.
      {5, 1000, 60, 16}, {-1, 1000, 60, 16}, {3, 59, 60, 2},
      // A day of running does not drift.
      {2, 86400000, 60, 5184001}, {0, 86400000, 60, 1296001},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scrnsav::TScrnSavApp::StepsDue(c.speed, c.elapsed, c.refresh), c.due)
        << "speed " << c.speed << ", " << c.elapsed << " ms at " << c.refresh << " Hz";
}

// Idle passes at the frames of a display of `hz`, for ten seconds of the fake clock from
// `start` (which may wrap); the passes at which steps were taken.
std::vector<int> StepPasses(TestApp& app, int16_t speed, double hz, uint32_t start) {
  auto* w = static_cast<CountingWindow*>(app.SaverWindow);
  w->step_ms = 0;  // the passes set the clock
  app.SpeedSetting = speed;
  std::vector<int> passes;
  const int n = static_cast<int>(10 * hz);
  for (int k = 0; k < n; ++k) {
    g_now = start + static_cast<uint32_t>(std::lround(k * 1000.0 / hz));
    const int before = w->steps;
    EXPECT_TRUE(app.IdleAction(0));
    if (w->steps != before) passes.push_back(k);
  }
  return passes;
}

TEST_F(FrameTest, MotionPerSecondDiffersBySpeedWhileTheFramesKeepTheDisplaysRate) {
  struct Case { int16_t speed; double hz; uint32_t start; size_t steps; int every; };
  const Case cases[] = {
      // A 60 Hz display: a step at every frame, every second frame, every fourth, evenly.
      {2, 60, 1000, 600, 1}, {1, 60, 1000, 300, 2}, {0, 60, 1000, 150, 4},
      // The clock wrapping at 32 bits in the middle of the run changes nothing.
      {1, 60, 0xFFFFF000u, 300, 2},
      // Faster displays (the loop may pass more often than the frames): the same steps per
      // second.
      {2, 144, 1000, 600, 0}, {1, 144, 1000, 300, 0}, {0, 75, 1000, 150, 0}, {2, 75, 1000, 600, 0},
      // A display slower than Fast: one step per frame, the rest dropped.
      {2, 30, 1000, 300, 1}, {0, 30, 1000, 150, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + " at " + std::to_string(c.hz) + " Hz");
    TestApp app("");
    app.InitMainWindow();
    const std::vector<int> passes = StepPasses(app, c.speed, c.hz, c.start);
    EXPECT_NEAR(static_cast<double>(passes.size()), static_cast<double>(c.steps), 1.0);
    if (c.every > 0) {
      for (size_t i = 1; i < passes.size(); ++i) ASSERT_EQ(passes[i] - passes[i - 1], c.every) << "after step " << i;
    }
  }
}

TEST_F(FrameTest, TheLoopSleepsUntilTheNextStepIsDue) {
  // After an idle pass at `elapsed` ms of the run: the time left until the next step.
  struct Case { int16_t speed; uint32_t elapsed; uint32_t wait; };
  const Case cases[] = {
      {0, 0, 59}, {0, 20, 39}, {0, 58, 1}, {0, 59, 66},  // the step at 59 ms: the next at 125
      {1, 0, 25}, {1, 17, 8},  {1, 25, 34},              // 25 ms: a step; the next at 58.3
      {2, 0, 9},  {2, 9, 16},  {7, 30, 29},
  };
  for (const Case& c : cases) {
    TestApp app("");
    app.InitMainWindow();
    static_cast<CountingWindow*>(app.SaverWindow)->step_ms = 0;
    app.SpeedSetting = c.speed;
    app.IdleAction(0);  // the first pass: the first step
    g_now += c.elapsed;
    app.IdleAction(0);
    EXPECT_EQ(app.IdleWait(), c.wait) << "speed " << c.speed << ", " << c.elapsed << " ms";
  }
}

uint32_t g_reads = 0;
// Returns the same fake time as the other tests see, but counts how often it is asked.
uint32_t CountingClock() {
  ++g_reads;
  return g_now;
}

TEST_F(FrameTest, TheClockIsReadAtMostTwicePerIdlePass) {
  TestApp app("");
  app.InitMainWindow();
  // The application is already set up at this point; only the idle passes are to be measured.
  casement::testing::SetClocks(CountingClock, saver_test::FakeCalendar);
  for (int16_t speed : {0, 1, 2}) {
    app.SpeedSetting = speed;
    // The three advances cover passes with and without a step: at speeds 0 and 1 the first two add
    // up to 5 ms and are too early, and the 60 ms after them make a step due. At speed 2 each pass
    // steps.
    for (uint32_t step : {0u, 5u, 60u}) {
      g_now += step;
      g_reads = 0;
      app.IdleAction(0);
      app.IdleWait();
      EXPECT_LE(g_reads, 2u) << "speed " << speed;
    }
  }
}

TEST_F(FrameTest, NoStepsWhileConfiguring) {
  TestApp app("");
  app.InitMainWindow();
  auto* w = static_cast<CountingWindow*>(app.SaverWindow);
  // Set after InitMainWindow(), which would clear it. The Fast speed makes sure that nothing but
  // this flag holds the step back.
  app.Configuring = 1;
  app.SpeedSetting = 2;
  EXPECT_FALSE(app.IdleAction(0));
  EXPECT_EQ(w->steps, 0);
}

// Messages go straight to the window's handler, while the closes it posts stay in the queue, as
// the tests here count them before dispatching any. The counts therefore add up over a test.
class ResponseTest : public saver_test::SaverEnv {
 protected:
  void SetUp() override {
    saver_test::SaverEnv::SetUp();
    // The cursor is placed before the window is created, because the window remembers the position
    // at its set-up as the start point.
    casement::testing::SetCursorPos({200, 150});
    window_ = std::make_unique<CountingWindow>();
    ASSERT_TRUE(casement::testing::CreateOffscreen(*window_, 640, 480));
  }
  void TearDown() override {
    // The window goes first, while the environment it was created in still stands.
    window_.reset();
    saver_test::SaverEnv::TearDown();
  }
  int Closes() { return casement::testing::PendingMessages(window_->GetHandle(), casement::WM_CLOSE); }
  void Send(uint16_t m, uint16_t w, int32_t l) { window_->HandleMessage(casement::TMsg{m, w, l}); }
  std::unique_ptr<CountingWindow> window_;
};

TEST_F(ResponseTest, SetUpTakesTheCursorAndCoversTheScreen) {
  EXPECT_EQ(window_->StartCursorPos.x, 200);
  EXPECT_EQ(window_->StartCursorPos.y, 150);
  const casement::TRect r = window_->GetWindowRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
}

TEST_F(ResponseTest, MouseMoveEndsOnlyAwayFromTheStartPoint) {
  Send(casement::WM_MOUSEMOVE, 0, casement::MAKELPARAM(200, 150));
  EXPECT_EQ(Closes(), 0);
  // One pixel in each direction is enough, on either axis alone. Every point is compared with
  // (200, 150) and not with the previous move.
  const casement::TPoint moves[] = {{201, 150}, {199, 150}, {200, 151}, {200, 149}, {0, 0}};
  int expected = 0;
  for (const casement::TPoint& p : moves) {
    Send(casement::WM_MOUSEMOVE, 0, casement::MAKELPARAM(p.x, p.y));
    EXPECT_EQ(Closes(), ++expected) << p.x << "," << p.y;
  }
  // The start point is never updated.
  Send(casement::WM_MOUSEMOVE, 0, casement::MAKELPARAM(200, 150));
  // Coming back to the start point posts nothing, although the mouse had just been at (0, 0).
  EXPECT_EQ(Closes(), expected);
}

TEST_F(ResponseTest, KeysButtonsAndLossOfActivationEachPostOneClose) {
  struct Case { uint16_t message; uint16_t wParam; bool closes; };
  // Activation messages close only when activation is lost: WM_ACTIVATE with WA_INACTIVE and
  // WM_ACTIVATEAPP with 0. Gaining it must not close, or the saver could end as soon as it is
  // shown.
  const Case cases[] = {
      {casement::WM_KEYDOWN, 'A', true},         {casement::WM_SYSKEYDOWN, 0x12, true},
      {casement::WM_LBUTTONDOWN, 0, true},       {casement::WM_RBUTTONDOWN, 0, true},
      {casement::WM_MBUTTONDOWN, 0, true},       {casement::WM_ACTIVATE, casement::WA_INACTIVE, true},
      {casement::WM_ACTIVATE, casement::WA_ACTIVE, false}, {casement::WM_ACTIVATE, 2, false},
      {casement::WM_ACTIVATEAPP, 0, true},       {casement::WM_ACTIVATEAPP, 1, false},
  };
  int expected = 0;
  for (const Case& c : cases) {
    Send(c.message, c.wParam, 0);
    if (c.closes) ++expected;
    EXPECT_EQ(Closes(), expected) << "message " << c.message << " " << c.wParam;
  }
}

TEST_F(ResponseTest, ScreenSaveCommandIsSwallowedOthersGetDefaultProcessing) {
  // Windows uses the low four bits of a system command itself, so a handler must mask them before
  // it compares. All sixteen variants have to be swallowed.
  for (uint16_t low = 0; low < 16; ++low) Send(casement::WM_SYSCOMMAND, casement::SC_SCREENSAVE | low, 0);
  EXPECT_EQ(casement::testing::DefaultSysCommandCount(*window_), 0);
  EXPECT_EQ(Closes(), 0);
  Send(casement::WM_SYSCOMMAND, 0xF020, 0);  // minimise
  EXPECT_EQ(casement::testing::DefaultSysCommandCount(*window_), 1);
  Send(casement::WM_SYSCOMMAND, casement::SC_CLOSE, 0);
  EXPECT_EQ(casement::testing::DefaultSysCommandCount(*window_), 2);
  // The one close comes from the default processing of SC_CLOSE; the minimise command before it
  // added none.
  EXPECT_EQ(Closes(), 1);
}

TEST_F(ResponseTest, ClosePostedToADestroyedWindowIsDropped) {
  Send(casement::WM_KEYDOWN, 'A', 0);
  // The close is still queued when its window goes. Dispatching must take it off the queue without
  // reaching the destroyed window.
  window_->Destroy();
  EXPECT_EQ(casement::DispatchPostedMessages(), 1);
}

TEST_F(FrameTest, WindowClassStyleAndCursor) {
  // The cursor count is one lower while a saver window lives and returns when it is destroyed, so
  // each window sits in a block of its own and the count is checked again after it.
  const int cursor = casement::testing::CursorCount();
  {
    scrnsav::TScrnSavWindow plain(nullptr, nullptr, nullptr);
    EXPECT_EQ(casement::testing::CursorCount(), cursor - 1);
    EXPECT_EQ(plain.Attr.style, casement::WS_POPUP);
    EXPECT_STREQ(plain.GetClassName(), "OWLScreenSaverClass");
    casement::TWindowClass wc;
    plain.GetWindowClass(wc);
    EXPECT_EQ(wc.icon, 0);
    // Only this bit is tested; the class style may hold others as well.
    EXPECT_NE(wc.style & casement::CS_SAVEBITS, 0);
    EXPECT_EQ(wc.background, casement::NULL_BRUSH);
  }
  EXPECT_EQ(casement::testing::CursorCount(), cursor);
  {
    quorin::TMyScrnSavWindow mine(nullptr, "QUORIN Screen Saver", &quorin::Module());
    EXPECT_STREQ(mine.GetClassName(), "QUORIN Screen Saver");
    casement::TWindowClass wc;
    mine.GetWindowClass(wc);
    EXPECT_EQ(wc.background, casement::BLACK_BRUSH);
    EXPECT_NE(wc.style & casement::CS_SAVEBITS, 0);
    EXPECT_EQ(wc.icon, 0);
    EXPECT_EQ(mine.GetTitle(), "QUORIN Screen Saver");
  }
  EXPECT_EQ(casement::testing::CursorCount(), cursor);
}

TEST_F(FrameTest, ModuleIdentity) {
  EXPECT_EQ(quorin::Module().GetName(), "QUORIN");
  EXPECT_EQ(quorin::Module().GetDescription(), "SCRNSAVE :QUORIN Screen Saver");
  EXPECT_STREQ(quorin::kAppName, "QUORIN Screen Saver");
}

}  // namespace
