// SPDX-License-Identifier: MIT
// POSIX file calls behind file_io.h.
#include "file_io.h"

#include "file_map.h"
#include "sync_posix.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>

namespace platform {

namespace {

// Why writing was refused to a handle opened for reading only (0 for read/write handles;
// kNotYetWritable for a handle of OpenForUse that has not been reopened for writing).
std::atomic<int> refused_writing[kMaxHandle + 1];
constexpr int kNotYetWritable = -1;

// A write or size change on a read-only handle fails with the reason of the open.
bool RefusedWriting(int handle) {
  const int reason = refused_writing[handle].load(std::memory_order_relaxed);
  if (reason == 0) return false;
  errno = reason == kNotYetWritable ? EBADF : reason;
  return true;
}

// Keeps handles within the 16-bit range of the callers' members.
int Admit(int fd) {
  if (fd < 0) return kNoFile;
  if (fd > kMaxHandle) {
    ::close(fd);
    errno = EMFILE;
    return kNoFile;
  }
  refused_writing[fd].store(0, std::memory_order_relaxed);
  return fd;
}

bool Lock(int handle, short type, int64_t offset, int64_t length) {
  if (handle < 0 || handle > kMaxHandle || offset < 0 || length <= 0) return false;
  if (type == F_WRLCK && IsReadOnly(handle)) {
    type = F_RDLCK;  // the system grants exclusive locks only to handles open for writing
  }
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
#if defined(F_OFD_SETLKW)
  // Locks of the open file, not of the process: closing some other handle on the same file
  // leaves them in place, and two handles of one program exclude each other as two programs do.
  const int cmd = type == F_UNLCK ? F_OFD_SETLK : F_OFD_SETLKW;
#else
  const int cmd = type == F_UNLCK ? F_SETLK : F_SETLKW;
#endif
  while (::fcntl(handle, cmd, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

using posix::TellHandle;
using posix::TellPath;

// The process's file-size limit in bytes (the largest value when there is none). The system
// stops a process that writes past it with a signal, unless the process ignores that signal:
// writes are kept below it instead, and fail as the contract says.
int64_t SizeLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur >= static_cast<rlim_t>(std::numeric_limits<int64_t>::max())) {
    return std::numeric_limits<int64_t>::max();
  }
  return static_cast<int64_t>(limit.rlim_cur);
}

}  // namespace

void SetFileWatcher(FileWatcher w) { posix::WatcherSlot().store(w, std::memory_order_release); }

bool FileWatched() { return posix::Watched(); }

int OpenReadWrite(const char* path) { return Admit(::open(path, O_RDWR | O_CLOEXEC)); }

int OpenReadWriteOrRead(const char* path) {
  const int fd = OpenReadWrite(path);
  if (fd != kNoFile) return fd;
  const int reason = errno;
  if (reason != EACCES && reason != EROFS && reason != EPERM) return kNoFile;
  const int reader = OpenForReading(path);
  if (reader != kNoFile) refused_writing[reader].store(reason, std::memory_order_relaxed);
  return reader;
}

int OpenForReading(const char* path) {
  const int fd = Admit(::open(path, O_RDONLY | O_CLOEXEC));
  if (fd != kNoFile) refused_writing[fd].store(EBADF, std::memory_order_relaxed);
  return fd;
}

int OpenForUse(const char* path) {
  const int fd = Admit(::open(path, O_RDONLY | O_CLOEXEC));
  if (fd != kNoFile) refused_writing[fd].store(kNotYetWritable, std::memory_order_relaxed);
  return fd;
}

bool ReopenForWriting(int handle) {
  if (handle < 0 || handle > kMaxHandle) {
    errno = EBADF;
    return false;
  }
  const int reason = refused_writing[handle].load(std::memory_order_relaxed);
  if (reason == 0) return true;
  if (reason != kNotYetWritable) {
    errno = reason;
    return false;
  }
  // The same file, whatever its name is now, opened again for writing.
  const std::string self = "/proc/self/fd/" + std::to_string(handle);
  const int fd = ::open(self.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == EACCES || error == EROFS || error == EPERM) {
      refused_writing[handle].store(error, std::memory_order_relaxed);
    }
    errno = error;
    return false;
  }
  const int placed = ::dup3(fd, handle, O_CLOEXEC);
  const int error = errno;
  ::close(fd);
  if (placed != handle) {
    errno = error;
    return false;
  }
  refused_writing[handle].store(0, std::memory_order_relaxed);
  return true;
}

bool IsReadOnly(int handle) {
  return handle >= 0 && handle <= kMaxHandle &&
         refused_writing[handle].load(std::memory_order_relaxed) != 0;
}

int CreateTruncated(const char* path) {
  const int fd = Admit(::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd != kNoFile) TellHandle(FileChange::kCreate, fd, 0, nullptr, 0, path);
  return fd;
}

int CreateExclusive(const char* path) {
  const int fd = Admit(::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd != kNoFile) TellHandle(FileChange::kCreate, fd, 0, nullptr, 0, path);
  return fd;
}

void CloseFile(int handle) {
  if (handle < 0) return;
  mapping::Forget(handle);
  if (handle <= kMaxHandle) refused_writing[handle].store(0, std::memory_order_relaxed);
  ::close(handle);
}

size_t ReadAt(int handle, int64_t offset, void* buffer, size_t size) {
  if (handle < 0 || offset < 0) return 0;
  size_t done = 0;
  if (mapping::Read(handle, offset, buffer, size, &done)) return done;
  auto* p = static_cast<char*>(buffer);
  while (done < size) {
    ssize_t n = ::pread(handle, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Less than asked of a mapped file, read here rather than from the mapping: the file may be
  // shorter than the mapping last knew (another program cut it), which it hears now, before
  // it copies from pages beyond the new end.
  if (done < size && IsMapped(handle)) FileSize(handle);
  return done;
}

size_t WriteAt(int handle, int64_t offset, const void* buffer, size_t size) {
  if (handle < 0 || handle > kMaxHandle || offset < 0) {
    errno = EBADF;
    return 0;
  }
  if (size > 0 && RefusedWriting(handle)) return 0;
  const int64_t limit = SizeLimit();
  if (size > 0 && offset >= limit) {
    errno = EFBIG;
    return 0;
  }
  const bool cut = static_cast<int64_t>(size) > limit - offset;
  const size_t allowed = cut ? static_cast<size_t>(limit - offset) : size;
  size_t done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < allowed) {
    ssize_t n = ::pwrite(handle, p + done, allowed - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // nothing written and no reason given: the device is full
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (done == allowed && cut) errno = EFBIG;
  if (done > 0) {
    mapping::WrittenUpTo(handle, offset + static_cast<int64_t>(done));
    TellHandle(FileChange::kWrite, handle, offset, buffer, done);
  }
  return done;
}

int SetFileSize(int handle, int64_t size) {
  if (handle < 0 || handle > kMaxHandle || size < 0) {
    errno = EBADF;
    return -1;
  }
  if (RefusedWriting(handle)) return -1;
  if (size > SizeLimit()) {
    errno = EFBIG;
    return -1;
  }
  while (::ftruncate(handle, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return -1;
  }
  mapping::SizeIs(handle, size);
  TellHandle(FileChange::kResize, handle, size);
  return 0;
}

bool SyncFile(int handle) {
  if (handle < 0 || handle > kMaxHandle) {
    errno = EBADF;
    return false;
  }
  return posix::SyncDescriptor(handle);
}

bool SyncFolderOf(const char* path) { return posix::SyncFolder(path); }

bool RenameFile(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) {
    errno = EINVAL;
    return false;
  }
  if (::rename(from, to) != 0) return false;
  TellPath(FileChange::kRename, from, to);
  return true;
}

int64_t FileSize(int handle) {
  struct stat st {};
  if (handle < 0 || ::fstat(handle, &st) != 0) return -1;
  mapping::SizeIs(handle, static_cast<int64_t>(st.st_size));
  return static_cast<int64_t>(st.st_size);
}

bool GetFileStamp(int handle, FileStamp* stamp) {
  // Writes are stamped from the kernel's coarse clock (one tick is at most 10 ms); a time this
  // far in the past cannot be given again to a later write.
  constexpr int64_t kSettledNs = 100'000'000;
  struct stat st {};
  if (handle < 0 || ::fstat(handle, &st) != 0) return false;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  auto ns = [](const struct timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  };
  stamp->device = static_cast<uint64_t>(st.st_dev);
  stamp->inode = static_cast<uint64_t>(st.st_ino);
  stamp->size = static_cast<int64_t>(st.st_size);
  stamp->modified_ns = ns(st.st_mtim);
  stamp->changed_ns = ns(st.st_ctim);
  const int64_t latest = std::max(stamp->modified_ns, stamp->changed_ns);
  stamp->settled = ns(now) - latest > kSettledNs;
  return true;
}

bool FileExists(const char* path) { return ::access(path, F_OK) == 0; }

bool LinkNew(const char* from, const char* to) {
  if (::link(from, to) != 0) return false;
  TellPath(FileChange::kLink, from, to);
  return true;
}

int ProcessId() { return static_cast<int>(::getpid()); }

FolderAnchor::FolderAnchor(const char* folder) : folder_(folder != nullptr ? folder : "") {
  handle_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

FolderAnchor::~FolderAnchor() {
  if (handle_ >= 0) ::close(handle_);
}

std::string FolderAnchor::PathOf(const char* file_name) const {
  if (handle_ < 0) return "";
  return "/proc/self/fd/" + std::to_string(handle_) + "/" + file_name;
}

bool RemoveFile(const char* path) {
  struct stat st {};
  if (::stat(path, &st) == 0) ::chmod(path, (st.st_mode & 07777) | S_IWUSR);
  if (::unlink(path) == 0) {
    TellPath(FileChange::kRemove, path);
    return true;
  }
  return errno == ENOENT;
}

bool LockRange(int handle, int64_t offset, int64_t length) {
  return Lock(handle, F_WRLCK, offset, length);
}

bool UnlockRange(int handle, int64_t offset, int64_t length) {
  return Lock(handle, F_UNLCK, offset, length);
}

bool LockRangeShared(int handle, int64_t offset, int64_t length) {
  return Lock(handle, F_RDLCK, offset, length);
}

}  // namespace platform
