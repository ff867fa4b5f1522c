// SPDX-License-Identifier: MIT
// quorin: the screen saver. "quorin /c" (or "-c") opens the configuration dialog; any other
// command line shows the saver until a key, a mouse button, a mouse move or another window
// ends it. With -root or -window-id (or XSCREENSAVER_WINDOW) it draws into that window, as a
// hack of the system's screen saver, until SIGTERM or the window's end (host_options.h).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "casement/dialog.h"
#include "casement/display.h"
#include "casement/host_window.h"
#include "casement/signals.h"
#include "host_options.h"
#include "my_app.h"
#include "my_window.h"
#include "quorin_module.h"
#include "settings.h"

namespace {

constexpr casement::TSize kScreen{quorin::TMyScrnSavWindow::kScreenWidth, quorin::TMyScrnSavWindow::kScreenHeight};

// Inside the host window of `o`: the saver's screen enlarged as far as it fits whole into
// that window; the command line's choices stand in for the profile's. 0, or the exit status
// of a failure.
int EnterHostWindow(const quorin::HostOptions& o) {
  const uintptr_t window = o.window != 0 ? o.window : casement::RootWindowHandle();
  if (!casement::UseHostWindow(window, kScreen)) {
    std::fprintf(stderr, "quorin: there is no window 0x%lx on the display\n", static_cast<unsigned long>(window));
    return 1;
  }
  if (o.objects >= 0) scrnsav::OverrideSetting(scrnsav::kObjectsKey, o.objects);
  if (o.speed >= 0) scrnsav::OverrideSetting(scrnsav::kSpeedKey, o.speed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const quorin::HostOptions options = quorin::ParseHostOptions(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
  if (!options.error.empty()) {
    std::fprintf(stderr, "quorin: %s\n", options.error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(quorin::kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(quorin::kVersion, stdout);
    return 0;
  }
  // The command-line tail: the arguments after the program name, as the system passes them.
  std::string tail;
  for (int i = 1; i < argc && !options.hosted; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  if (!casement::OpenDisplay()) {
    const char* d = std::getenv("DISPLAY");
    std::fprintf(stderr, "quorin: cannot open the X display \"%s\"\n", d != nullptr ? d : "");
    return 1;
  }
  if (options.hosted) {
    if (const int status = EnterHostWindow(options)) return status;
  } else {
    // Full screen, the same: the screen the animation was laid out for, enlarged to the
    // display's, whatever its size and aspect.
    casement::UseScreenSize(kScreen);
  }
  casement::CloseOnSignals();
  quorin::TMyScrnSavApp app(quorin::kAppName, tail);
  casement::EnableStandardDialogControls(true, 0);
  return app.Run();
}
