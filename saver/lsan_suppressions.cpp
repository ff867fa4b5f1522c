// SPDX-License-Identifier: MIT
// Leaks that the leak checker of the sanitizer build is not to report: fontconfig keeps what
// it read of its configuration files until the program ends. Our own allocations are all
// checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
