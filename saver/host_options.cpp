// SPDX-License-Identifier: MIT
#include "host_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quorin {
namespace {

bool Is(const char* arg, const char* name) {
  // One dash or two, as the hacks of the daemon accept both.
  if (arg[0] != '-') return false;
  const char* bare = arg[1] == '-' ? arg + 2 : arg + 1;
  return std::strcmp(bare, name) == 0;
}

bool ParseWindow(const char* text, uintptr_t* out) {
  if (text == nullptr || *text == '\0' || *text == '-') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 0);
  if (errno != 0 || *end != '\0' || v == 0 || v > 0xFFFFFFFFull) return false;  // X ids are 29 bits
  *out = static_cast<uintptr_t>(v);
  return true;
}

bool ParseChoice(const char* text, int16_t* out) {
  if (text == nullptr || std::strlen(text) != 1 || text[0] < '0' || text[0] > '2') return false;
  *out = static_cast<int16_t>(text[0] - '0');
  return true;
}

std::string Quoted(const char* text) { return text != nullptr ? "\"" + std::string(text) + "\"" : "nothing"; }

}  // namespace

const char kUsage[] =
    "Usage: quorin [/c | -c]\n"
    "  or:  quorin (-root | -window-id ID) [-objects N] [-speed N]\n"
    "  or:  quorin --help | --version\n"
    "\n"
    "Without options, shows the screen saver full screen until a key, a mouse button, a mouse\n"
    "move or another window ends it; /c or -c opens the configuration dialog.\n"
    "\n"
    "As a hack of the system's screen saver (XScreenSaver), draws into its window instead:\n"
    "  -root, --root            the root window, or the window of XSCREENSAVER_WINDOW\n"
    "  -window-id, --window-id ID\n"
    "                           the window ID (decimal, or hexadecimal with 0x)\n"
    "  -objects, --objects N    0 signs, 1 planets, 2 aspects (default: the profile's)\n"
    "  -speed, --speed N        0 slow, 1 medium, 2 fast (default: the profile's)\n"
    "It then ends on SIGTERM or when the window goes away; input is left to the screen saver.\n"
    "Settings are kept in the profile file (WININI, else ~/.config/win.ini), section\n"
    "[QUORINScreenSaver].\n";

const char kVersion[] = "quorin " ORBEXA_VERSION "\n";

HostOptions ParseHostOptions(int argc, const char* const* argv, const char* xscreensaver_window) {
  HostOptions o;
  bool root = false, window = false;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-help") == 0)) {
    o.help = true;
    return o;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-version") == 0)) {
    o.version = true;
    return o;
  }
  // The configuration dialog's switches keep their meaning everywhere.
  if (argc == 2 && (std::strcmp(argv[1], "/c") == 0 || std::strcmp(argv[1], "-c") == 0)) return o;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (Is(a, "root")) {
      root = true;
    } else if (Is(a, "window-id")) {
      if (!ParseWindow(value, &o.window)) {
        o.error = std::string(a) + " needs a window id (decimal, or hexadecimal with 0x), not " + Quoted(value);
        return o;
      }
      window = true;
      ++i;
    } else if (Is(a, "objects") || Is(a, "speed")) {
      int16_t* slot = Is(a, "objects") ? &o.objects : &o.speed;
      if (!ParseChoice(value, slot)) {
        o.error = std::string(a) + " must be 0, 1 or 2, not " + Quoted(value);
        return o;
      }
      ++i;
    } else {
      // Not an option of the hosted run: the whole command line is the stand-alone one,
      // unless -root or -window-id says otherwise (checked below).
      if (o.error.empty()) o.error = "unknown option " + Quoted(a) + " (see --help)";
    }
  }
  const bool env = xscreensaver_window != nullptr && *xscreensaver_window != '\0';
  if (!root && !window && !env) {
    // The stand-alone program: its tail decides, whatever it holds.
    return HostOptions{};
  }
  if (!o.error.empty()) return o;
  o.hosted = true;
  if (!window && env && !ParseWindow(xscreensaver_window, &o.window)) {
    o.error = "XSCREENSAVER_WINDOW must be a window id (decimal, or hexadecimal with 0x), not " +
              Quoted(xscreensaver_window);
    return o;
  }
  return o;
}

}  // namespace quorin
