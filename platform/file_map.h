// SPDX-License-Identifier: MIT
// Reads served from a shared memory mapping of an open file, and moves of bytes within a file.
//
// A handle of file_io.h may be given a mapping of its file (MapForReading). From then on until
// CloseFile, ReadAt copies from the mapping whatever lies within the file's size as last known
// to this process, with no system call; what lies beyond it is read from the file, which also
// brings the known size up to date (the mapping grows with the file). The mapping is shared
// with every other opener of the file, so another program's writes are seen at once, as a read
// of the file would see them. The known size is refreshed by FileSize, SetFileSize and this
// handle's own writes.
//
// Memory: the mapping keeps at most 2 MiB of each handle's file in the process's resident
// memory, whatever the size of the file. Reads that walk through the file (each starting where
// the one before it ended, or near it, forwards or backwards, also with a read of the header
// between two of them) copy from a 2 MiB span of the mapping that moves with them, letting go
// of the pages it leaves; a read that jumps elsewhere, or crosses from one span into the next,
// is read from the file instead (a system call, and no memory held). Letting go loses nothing:
// the bytes stay in the file's cache (bytes moved through the mapping among them) and reach
// the file as every write does.
//
// A file that another program shortened under the mapping: a copy from a page beyond the new
// end raises a bus error inside the copy, which is caught (a process-wide handler, installed
// once, that passes every other fault to the handler that was there before); the read then
// goes to the file and gives what a read of the file gives. Bytes beyond the new end but within
// its last page read as zeros until the size is refreshed; the table code looks at the size
// again whenever a header changed, which is what every shortening writer changes.
//
// Where the platform offers no such mapping (Windows: a mapped file there cannot be shortened
// by another program, so its reads stay with the file calls), MapForReading gives false and
// every read goes to the file as before.
#ifndef PLATFORM_FILE_MAP_H
#define PLATFORM_FILE_MAP_H

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "file_io.h"

namespace platform {

// Serves the reads of `handle` from a shared mapping of its file until CloseFile. False (the
// reads go to the file) where there is no mapping to be had.
bool MapForReading(int handle);

// True while the reads of `handle` come from a mapping (a read costs a copy, not a system call).
bool IsMapped(int handle);

// Moves `length` bytes of the file from offset `from` to offset `to` (the ranges may overlap),
// as reading them all and writing them at `to` would. Both ranges must lie within the file.
// On a mapped handle that may be written, the move is one copy within the mapping. False
// (errno) when it failed; the destination may then hold a part of the move.
bool MoveWithin(int handle, int64_t from, int64_t to, int64_t length);

// The move of MoveWithin through ReadAt and WriteAt, a block at a time, in the order that
// never overwrites bytes not yet moved.
inline bool MoveByBlocks(int handle, int64_t from, int64_t to, int64_t length) {
  constexpr int64_t kBlockBytes = 256 * 1024;
  if (length <= 0 || from == to) return true;
  std::vector<char> block(static_cast<size_t>(std::min(length, kBlockBytes)));
  const bool upwards = to > from;
  for (int64_t done = 0; done < length;) {
    const int64_t n = std::min(kBlockBytes, length - done);
    // Moving up, the last block goes first; moving down, the first.
    const int64_t at = upwards ? length - done - n : done;
    const size_t size = static_cast<size_t>(n);
    if (ReadAt(handle, from + at, block.data(), size) != size) {
      errno = EIO;
      return false;
    }
    if (!WriteAll(handle, to + at, block.data(), size)) return false;
    done += n;
  }
  return true;
}

// Hooks of file_io.cpp (POSIX side only): the mapped part of ReadAt (true when it served the
// read, *got then set), and what the handle's own calls tell about the file's size.
namespace mapping {
bool Read(int handle, int64_t offset, void* buffer, size_t size, size_t* got);
void SizeIs(int handle, int64_t size);
void WrittenUpTo(int handle, int64_t end);
void Forget(int handle);
}  // namespace mapping

}  // namespace platform

#endif
