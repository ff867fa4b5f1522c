// SPDX-License-Identifier: MIT
// The pseudo-random generator of the aspect swings: values 0..32767, seeded by a number.
#ifndef SAVER_RANDOM_H
#define SAVER_RANDOM_H

#include <cstdint>

namespace quorin {

void SeedRandom(uint32_t seed);
int NextRandom();  // 0..32767

}  // namespace quorin

#endif
