// quorin: the screen saver. "quorin /c" (or "-c") opens the configuration dialog; any other
// command line shows the saver until a key, a mouse button, a mouse move or another window
// ends it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "my_app.h"
#include "casement/dialog.h"
#include "casement/display.h"
#include "quorin_module.h"

int main(int argc, char** argv) {
  // The command-line tail: the arguments after the program name, as the system passes them.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  if (!casement::OpenDisplay()) {
    const char* d = std::getenv("DISPLAY");
    std::fprintf(stderr, "quorin: cannot open the X display \"%s\"\n", d != nullptr ? d : "");
    return 1;
  }
  quorin::TMyScrnSavApp app(quorin::kAppName, tail);
  casement::EnableStandardDialogControls(true, 0);
  return app.Run();
}
