// File calls of the libraries: open, create, positioned reads and writes, size change and
// exclusive byte-range locks, on small integer handles. The table code calls only these, so
// another platform can put its own file interface in their place.
//
// Handles are non-negative integers below 32768 (they are kept in 16-bit members); an open
// that would give a larger one fails. Locks are advisory, exclusive, and wait until the range
// is free; they belong to the open file (not to the process) and end when it is unlocked or
// closed.
#ifndef PLATFORM_FILE_IO_H
#define PLATFORM_FILE_IO_H

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr int kNoFile = -1;

// Opens an existing file for reading and writing (shared with other openers). kNoFile on
// failure.
int OpenReadWrite(const char* path);

// Creates `path` with normal attributes for reading and writing, truncating an existing file.
int CreateTruncated(const char* path);

void CloseFile(int handle);

// Reads up to `size` bytes at `offset`; returns the count read (0 at or past the end, also on
// an error or a negative offset).
size_t ReadAt(int handle, int64_t offset, void* buffer, size_t size);

// Writes `size` bytes at `offset`; returns the count written.
size_t WriteAt(int handle, int64_t offset, const void* buffer, size_t size);

// Sets the file's size; 0 on success, -1 on failure.
int SetFileSize(int handle, int64_t size);

// The file's size in bytes, -1 when unknown.
int64_t FileSize(int handle);

bool FileExists(const char* path);

// Makes `path` writable and deletes it; true when it is gone.
bool RemoveFile(const char* path);

// Takes (waiting if need be) / releases an exclusive lock on `length` bytes from `offset`.
// An empty or negative range locks nothing. Both report success.
bool LockRange(int handle, int64_t offset, int64_t length);
bool UnlockRange(int handle, int64_t offset, int64_t length);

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
  RangeLock(int handle, int64_t offset, int64_t length)
      : handle_(handle), offset_(offset), length_(length) {
    if (handle_ != kNoFile) LockRange(handle_, offset_, length_);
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
