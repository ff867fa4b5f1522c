// SPDX-License-Identifier: MIT
// The command line of a run inside a screen-saver daemon's window (an XScreenSaver hack):
//   -root | --root              draw into the root window, or into the daemon's window when
//                               XSCREENSAVER_WINDOW names one (as XScreenSaver 6 starts hacks)
//   -window-id ID | --window-id ID
//                               draw into the window ID (decimal, or hexadecimal with 0x)
//   XSCREENSAVER_WINDOW=ID      in the environment, without either option: the same as
//                               -window-id ID
//   -objects N | --objects N    the symbol set, 0 signs, 1 planets, 2 aspects (else WIN.INI's)
//   -speed N | --speed N        the speed, 0 slow, 1 medium, 2 fast (else WIN.INI's)
// Without -root, -window-id or the variable, the command line is the stand-alone program's,
// taken as one whole tail ("/c" or "-c" for the dialog, anything else for the saver), except
// that a tail of exactly "--help" or "-help" prints the usage, and "--version" or "-version" the
// version. A tail of exactly "/c" or "-c"
// opens the dialog also where XSCREENSAVER_WINDOW is set.
#ifndef SAVER_HOST_OPTIONS_H
#define SAVER_HOST_OPTIONS_H

#include <cstdint>
#include <string>

namespace quorin {

struct HostOptions {
  bool hosted = false;    // run inside a host window
  uintptr_t window = 0;   // the host window; 0 with `hosted`: the root window
  int16_t objects = -1;   // -1: not given
  int16_t speed = -1;
  bool help = false;
  bool version = false;   // --version: print kVersion
  std::string error;      // not empty: the command line is wrong, and this says how
};

// Reads argv[1..argc-1] and the value of XSCREENSAVER_WINDOW (null when it is not set).
HostOptions ParseHostOptions(int argc, const char* const* argv, const char* xscreensaver_window);

// The usage text of --help, and the line of --version ("quorin 1.0.0").
extern const char kUsage[];
extern const char kVersion[];

}  // namespace quorin

#endif
