// SPDX-License-Identifier: MIT
// File calls of the libraries: open, create, positioned reads and writes, size change and
// exclusive byte-range locks, on small integer handles. The table code calls only these, so
// another platform can put its own file interface in their place.
//
// Handles are non-negative integers below 32768 (they are kept in 16-bit members); an open
// that would give a larger one fails. Locks are advisory, exclusive, and wait until the range
// is free; they belong to the open file (not to the process) and end when it is unlocked or
// closed.
//
// Failures: a call that fails leaves the system's reason in errno (ENOSPC for a full disk,
// EFBIG past a file-size limit, EACCES or EROFS for a file that may only be read, ...), so that
// a caller can name it.
#ifndef PLATFORM_FILE_IO_H
#define PLATFORM_FILE_IO_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

constexpr int kNoFile = -1;
constexpr int kMaxHandle = 32767;  // handles fit the callers' 16-bit members

// Opens an existing file for reading and writing (shared with other openers). kNoFile on
// failure.
int OpenReadWrite(const char* path);

// Opens an existing file as OpenReadWrite does; when the system refuses writing to it (its
// modes, a read-only medium), opens it for reading only. Every write or size change on such a
// handle then fails with the reason writing was refused. kNoFile when it cannot be read either.
int OpenReadWriteOrRead(const char* path);

// Opens an existing file for reading only. kNoFile on failure.
int OpenForReading(const char* path);

// Opens an existing file for reading, to be reopened for writing by ReopenForWriting before
// its first write, so that a file that is only read is never open for writing. Where the
// platform cannot reopen a handle, opens it as OpenReadWriteOrRead does. kNoFile on failure.
int OpenForUse(const char* path);

// Makes a handle of OpenForUse writable, keeping its number (it is a new open file: locks taken
// through the handle before are gone). True when the handle may be written: already, or now;
// false (errno) when the system refuses writing, and every later write fails for that reason.
bool ReopenForWriting(int handle);

// True when `handle` was opened for reading only.
bool IsReadOnly(int handle);

// Creates `path` with normal attributes for reading and writing, truncating an existing file.
int CreateTruncated(const char* path);

// Creates `path` for reading and writing only if no file of that name exists (errno EEXIST
// when one does). The test and the creation are one step for every process.
int CreateExclusive(const char* path);

void CloseFile(int handle);

// Reads up to `size` bytes at `offset`; returns the count read (0 at or past the end, also on
// an error or a negative offset). A handle given a mapping (file_map.h) is read from it.
size_t ReadAt(int handle, int64_t offset, void* buffer, size_t size);

// Writes `size` bytes at `offset`; returns the count written (less than `size` on a failure,
// errno saying why).
size_t WriteAt(int handle, int64_t offset, const void* buffer, size_t size);

// WriteAt of all `size` bytes; false when fewer were written.
inline bool WriteAll(int handle, int64_t offset, const void* buffer, size_t size) {
  return WriteAt(handle, offset, buffer, size) == size;
}

// Sets the file's size; 0 on success, -1 on failure.
int SetFileSize(int handle, int64_t size);

// A write or size change that would carry a file past the process's file-size limit is not
// made beyond the limit: WriteAt writes what fits below it and gives the short count, a size
// change past it fails, both with errno EFBIG. The process is never stopped for it (where the
// system would raise a signal for such a write, the call does not make it).

// ---- Stable storage ----
// Written bytes sit in the system's cache until it writes them out, in any order and at any
// time; a power cut or a crash of the system keeps some of them and loses others. These calls
// are the order points of the callers: what was written before one of them returns true is on
// the device before anything written after it.

// Brings the contents and the size of the open file (its writes, size changes and those made
// through a mapping of it) to the device before it returns. True on success; false (errno, EIO
// when the device failed) when the system cannot promise it.
bool SyncFile(int handle);

// Brings the names of the folder that holds `path` (files created, renamed, linked or removed
// in it) to the device before it returns: after a new file's contents are synced, its name is
// durable only once its folder is. True on success (also where the system keeps names durable
// on its own); false (errno) on failure.
bool SyncFolderOf(const char* path);

// Gives the file `from` the name `to`, replacing a file of that name in one step: every
// process sees the old file or the new one under `to`, never neither. True on success; false
// (errno) on failure, both names as they were.
bool RenameFile(const char* from, const char* to);

// ---- Watching the file calls (tests) ----
// What one call changed: every create, write, size change and sync of a handle and every
// rename, link, removal and folder sync of a path goes past the watcher once it has been made,
// in the order of the calls. A write told is the part that was written.
struct FileChange {
  enum Kind { kCreate, kWrite, kResize, kSync, kRename, kLink, kRemove, kSyncFolder };
  Kind kind = kWrite;
  int handle = kNoFile;          // kCreate, kWrite, kResize, kSync
  int64_t offset = 0;            // kWrite: where the bytes went; kResize: the new size
  const void* bytes = nullptr;   // kWrite: the bytes written
  size_t size = 0;               // kWrite: their count
  const char* path = nullptr;    // kCreate, kRename / kLink (from), kRemove, kSyncFolder
  const char* to = nullptr;      // kRename / kLink: the new name
};
using FileWatcher = void (*)(const FileChange& change);

// Installs `watcher` (null removes it). While one is installed it stands in for the device:
// SyncFile and SyncFolderOf tell it and return true without asking the system, and moves
// within a file go through WriteAt. For tests that model what a device may keep; not for use
// while another thread works on files. (Windows builds tell it of syncs only.)
void SetFileWatcher(FileWatcher watcher);
// True while a watcher is installed.
bool FileWatched();

// The file's size in bytes, -1 when unknown.
int64_t FileSize(int handle);

// What tells one state of an open file's content from another without reading it: the file's
// identity, size and times of last change (nanoseconds since 1970; 0 where the system keeps
// none). `settled` is true when the times are old enough, against the clock, that any later
// write gives the file other times (the system stamps writes with a coarse clock, so two
// writes close together may carry the same time); where the system cannot promise that,
// `settled` is always false.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  bool settled = false;
};

// The stamp of the open file; false (errno) when the system cannot tell.
bool GetFileStamp(int handle, FileStamp* stamp);

// True when two stamps describe the same state of the same file.
inline bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified_ns == b.modified_ns && a.changed_ns == b.changed_ns;
}

bool FileExists(const char* path);

// Gives the file `from` the further name `to`, only if no file has that name (errno EEXIST when
// one has): the test and the naming are one step for every process. `from` may keep its name
// or lose it (the caller removes it afterwards).
bool LinkNew(const char* from, const char* to);

// The calling process's number (for names of temporary files).
int ProcessId();

// Makes `path` writable and deletes it; true when it is gone.
bool RemoveFile(const char* path);

// Takes (waiting if need be) / releases an exclusive lock on `length` bytes from `offset`.
// An empty or negative range locks nothing. Both report success. A handle opened for reading
// only takes a shared lock instead (the system grants exclusive locks to writers only): it
// still waits for every exclusive holder and keeps them out.
bool LockRange(int handle, int64_t offset, int64_t length);
bool UnlockRange(int handle, int64_t offset, int64_t length);

// Takes (waiting if need be) a shared lock on `length` bytes from `offset`: other shared
// holders are admitted, exclusive ones wait. UnlockRange releases it.
bool LockRangeShared(int handle, int64_t offset, int64_t length);

// A folder held open, so that files in it can be named by short paths whatever the length of
// the folder's own path (for interfaces that keep paths in 80 bytes), without changing the
// process's working directory. On Linux the short path goes through /proc/self/fd.
class FolderAnchor {
 public:
  // Opens `folder`; IsOpen() false (errno) when it cannot be opened.
  explicit FolderAnchor(const char* folder);
  FolderAnchor(const FolderAnchor&) = delete;
  FolderAnchor& operator=(const FolderAnchor&) = delete;
  ~FolderAnchor();

  bool IsOpen() const { return handle_ >= 0; }
  // A path that names `file_name` (a plain name, no folder) in the folder while this object
  // lives; empty when the folder is not open.
  std::string PathOf(const char* file_name) const;

 private:
  int handle_ = -1;
  std::string folder_;
};

// An open file that is closed when it goes out of scope, unless released.
class File {
 public:
  File() = default;
  explicit File(int handle) : handle_(handle) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : handle_(other.Release()) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = other.Release();
    }
    return *this;
  }
  ~File() { Reset(); }

  bool IsOpen() const { return handle_ != kNoFile; }
  int Get() const { return handle_; }
  int Release() {
    int h = handle_;
    handle_ = kNoFile;
    return h;
  }
  void Reset() {
    if (handle_ != kNoFile) CloseFile(handle_);
    handle_ = kNoFile;
  }

 private:
  int handle_ = kNoFile;
};

// An exclusive lock on a byte range, released when it goes out of scope unless unlocked before.
class RangeLock {
 public:
  RangeLock() = default;
  RangeLock(int handle, int64_t offset, int64_t length, bool shared = false)
      : handle_(handle), offset_(offset), length_(length) {
    if (handle_ == kNoFile) return;
    if (shared) {
      LockRangeShared(handle_, offset_, length_);
    } else {
      LockRange(handle_, offset_, length_);
    }
  }
  RangeLock(const RangeLock&) = delete;
  RangeLock& operator=(const RangeLock&) = delete;
  ~RangeLock() { Unlock(); }

  void Unlock() {
    if (handle_ != kNoFile) UnlockRange(handle_, offset_, length_);
    handle_ = kNoFile;
  }

 private:
  int handle_ = kNoFile;
  int64_t offset_ = 0;
  int64_t length_ = 0;
};

}  // namespace platform

#endif
