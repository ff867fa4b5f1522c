// SPDX-License-Identifier: MIT
// file_map.h on Windows: no mappings. A file mapped there cannot be shortened by another
// program, which the table's other writers do (pack, empty-out, repair), so every read goes to
// the file and moves go a block at a time.
#include "file_map.h"

namespace platform {

bool MapForReading(int) { return false; }

bool IsMapped(int) { return false; }

bool MoveWithin(int handle, int64_t from, int64_t to, int64_t length) {
  if (from < 0 || to < 0) {
    errno = EINVAL;
    return false;
  }
  return MoveByBlocks(handle, from, to, length);
}

}  // namespace platform
