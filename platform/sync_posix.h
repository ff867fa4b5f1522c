// SPDX-License-Identifier: MIT
// The POSIX side of the stable-storage calls and of the watcher of file_io.h, header-only, so
// that every part of the platform layer that writes files (also a program that takes the
// profile file alone, without the file calls) syncs and tells the watcher in the one way.
#ifndef PLATFORM_SYNC_POSIX_H
#define PLATFORM_SYNC_POSIX_H

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "file_io.h"

namespace platform::posix {

// The installed watcher (one per program).
inline std::atomic<FileWatcher>& WatcherSlot() {
  static std::atomic<FileWatcher> slot{nullptr};
  return slot;
}

inline bool Watched() { return WatcherSlot().load(std::memory_order_acquire) != nullptr; }

// Tells the watcher, if there is one, of a change made; errno is kept.
inline void Tell(const FileChange& change) {
  if (FileWatcher w = WatcherSlot().load(std::memory_order_acquire)) {
    const int saved = errno;
    w(change);
    errno = saved;
  }
}

inline void TellHandle(FileChange::Kind kind, int handle, int64_t offset = 0,
                       const void* bytes = nullptr, size_t size = 0,
                       const char* path = nullptr) {
  if (!Watched()) return;
  FileChange c;
  c.kind = kind;
  c.handle = handle;
  c.offset = offset;
  c.bytes = bytes;
  c.size = size;
  c.path = path;
  Tell(c);
}

inline void TellPath(FileChange::Kind kind, const char* path, const char* to = nullptr) {
  if (!Watched()) return;
  FileChange c;
  c.kind = kind;
  c.path = path;
  c.to = to;
  Tell(c);
}

// The folder part of `path` ("." for a plain name, "/" for a name in the root).
inline std::string FolderOf(const char* path) {
  const std::string p(path);
  const size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// SyncFile on a descriptor: the contents and the size, without the times of last access and
// change that no reader relies on. The pages of a shared mapping are the file's cache pages:
// they go out with it.
inline bool SyncDescriptor(int fd) {
  if (Watched()) {
    TellHandle(FileChange::kSync, fd);
    return true;
  }
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// SyncFolderOf.
inline bool SyncFolder(const char* path) {
  if (path == nullptr) {
    errno = EINVAL;
    return false;
  }
  if (Watched()) {
    TellPath(FileChange::kSyncFolder, path);
    return true;
  }
  const std::string folder = FolderOf(path);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int rc;
  while ((rc = ::fsync(fd)) != 0 && errno == EINTR) {
  }
  const int error = errno;
  ::close(fd);
  // A file system that cannot sync a folder keeps its names durable in its own way.
  if (rc != 0 && error != EINVAL && error != EROFS) {
    errno = error;
    return false;
  }
  return true;
}

}  // namespace platform::posix

#endif
