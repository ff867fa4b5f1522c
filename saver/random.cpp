// SPDX-License-Identifier: MIT
#include "random.h"

namespace quorin {
namespace {
uint32_t g_state = 1;
}

void SeedRandom(uint32_t seed) { g_state = seed; }

// A linear congruential generator; the upper bits of the state, which have the longest period.
int NextRandom() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

}  // namespace quorin
