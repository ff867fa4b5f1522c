// QUORIN.SCR: the screen saver as Windows starts it. Besides the command lines of the
// stand-alone program ("/c" or "-c" for the dialog, anything else for the saver):
//   /s            the saver (as any other command line)
//   /c:HWND       the dialog, belonging to the window HWND (decimal)
//   /p HWND       the preview: the saver drawn into the window HWND until that window goes
//                 away
// In the saver and in the preview the saver's 640 x 480 screen is enlarged (or reduced) as far
// as it fits whole into the display or the preview window, centred, the margins black.
#include <cstdlib>
#include <cstring>
#include <string>

#include "casement/dialog.h"
#include "casement/display.h"
#include "casement/host_window.h"
#include "my_app.h"
#include "my_window.h"
#include "quorin_module.h"

namespace {

constexpr casement::TSize kScreen{quorin::TMyScrnSavWindow::kScreenWidth, quorin::TMyScrnSavWindow::kScreenHeight};

// A window handle as the system writes it on the command line (decimal); 0 if it is none.
uintptr_t ParseHandle(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  return *end == '\0' ? static_cast<uintptr_t>(v) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The command-line tail: the arguments after the program name, as the system passes them.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  uintptr_t dialog_owner = 0;
  if (tail.rfind("/c:", 0) == 0 || tail.rfind("-c:", 0) == 0) {
    dialog_owner = ParseHandle(tail.substr(3));
    tail = tail.substr(0, 2);
  } else if (argc == 3 && (std::strcmp(argv[1], "/p") == 0 || std::strcmp(argv[1], "-p") == 0)) {
    const uintptr_t preview = ParseHandle(argv[2]);
    if (preview == 0 || !casement::UseHostWindow(preview, kScreen)) return 1;  // no such window
    tail.clear();
  }
  if (!casement::InHostWindow()) casement::UseScreenSize(kScreen);
  quorin::TMyScrnSavApp app(quorin::kAppName, tail);
  app.DialogOwner = dialog_owner;
  casement::EnableStandardDialogControls(true, 0);
  return app.Run();
}
