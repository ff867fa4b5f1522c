// SPDX-License-Identifier: MIT
// Prints the table library's date order as it stands right after the library was loaded.
#include <cstdio>

#include "ledrix.h"

int main() {
  std::printf("%d\n", static_cast<int>(getdf()));
  return 0;
}
