// SPDX-License-Identifier: MIT
// Win32 file calls behind file_io.h. The callers keep handles in 16-bit members, so each open
// file gets a small number that stands for its Windows handle.
#include "win32_api.h"

#include "file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

constexpr size_t kMaxHandles = 32768;

SRWLOCK table_lock = SRWLOCK_INIT;

class TableGuard {
 public:
  TableGuard() { ::AcquireSRWLockExclusive(&table_lock); }
  ~TableGuard() { ::ReleaseSRWLockExclusive(&table_lock); }
  TableGuard(const TableGuard&) = delete;
  TableGuard& operator=(const TableGuard&) = delete;
};

std::vector<HANDLE>& Table() {
  static std::vector<HANDLE> table;
  return table;
}

int Admit(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) return kNoFile;
  TableGuard guard;
  std::vector<HANDLE>& table = Table();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == nullptr) {
      table[i] = h;
      return static_cast<int>(i);
    }
  }
  if (table.size() >= kMaxHandles) {
    ::CloseHandle(h);
    return kNoFile;
  }
  table.push_back(h);
  return static_cast<int>(table.size() - 1);
}

HANDLE Lookup(int handle) {
  if (handle < 0) return nullptr;
  TableGuard guard;
  const std::vector<HANDLE>& table = Table();
  return static_cast<size_t>(handle) < table.size() ? table[static_cast<size_t>(handle)] : nullptr;
}

HANDLE Open(const char* path, DWORD disposition, DWORD access = GENERIC_READ | GENERIC_WRITE) {
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  return ::CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The C library's name for the reason of the last failed Windows call.
int ErrnoOfLastError() {
  switch (::GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    default: return EIO;
  }
}

// Why writing was refused to each handle opened for reading only (0 for read/write handles).
std::vector<int>& RefusedWriting() {
  static std::vector<int> refused;
  return refused;
}

void SetRefused(int handle, int reason) {
  if (handle < 0) return;
  TableGuard guard;
  std::vector<int>& refused = RefusedWriting();
  if (refused.size() <= static_cast<size_t>(handle)) refused.resize(static_cast<size_t>(handle) + 1);
  refused[static_cast<size_t>(handle)] = reason;
}

int RefusedReason(int handle) {
  if (handle < 0) return 0;
  TableGuard guard;
  const std::vector<int>& refused = RefusedWriting();
  return static_cast<size_t>(handle) < refused.size() ? refused[static_cast<size_t>(handle)] : 0;
}

OVERLAPPED At(int64_t offset) {
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  ov.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return ov;
}

struct Span {
  int64_t begin, end;  // [begin, end)
};

std::vector<std::vector<Span>>& HeldSpans() {
  static std::vector<std::vector<Span>> held;
  return held;
}

std::vector<Span>& Held(int handle) {
  std::vector<std::vector<Span>>& held = HeldSpans();
  if (held.size() <= static_cast<size_t>(handle)) held.resize(static_cast<size_t>(handle) + 1);
  return held[static_cast<size_t>(handle)];
}

// One call moves at most this many bytes.
constexpr size_t kChunk = 1u << 30;

}  // namespace

int OpenReadWrite(const char* path) {
  const int handle = Admit(Open(path, OPEN_EXISTING));
  if (handle == kNoFile) errno = ErrnoOfLastError();
  SetRefused(handle, 0);
  return handle;
}

int OpenReadWriteOrRead(const char* path) {
  const int handle = OpenReadWrite(path);
  if (handle != kNoFile) return handle;
  const int reason = errno;
  if (reason != EACCES && reason != EROFS) return kNoFile;
  const int reader = OpenForReading(path);
  SetRefused(reader, reason);
  return reader;
}

int OpenForReading(const char* path) {
  const int handle = Admit(Open(path, OPEN_EXISTING, GENERIC_READ));
  if (handle == kNoFile) errno = ErrnoOfLastError();
  SetRefused(handle, EBADF);
  return handle;
}

bool IsReadOnly(int handle) { return RefusedReason(handle) != 0; }

// Windows opens the file for writing at once where it may (no reopening of a handle here).
int OpenForUse(const char* path) { return OpenReadWriteOrRead(path); }

bool ReopenForWriting(int handle) {
  const int reason = RefusedReason(handle);
  if (reason == 0) return true;
  errno = reason;
  return false;
}

int CreateTruncated(const char* path) {
  const int handle = Admit(Open(path, CREATE_ALWAYS));
  if (handle == kNoFile) errno = ErrnoOfLastError();
  SetRefused(handle, 0);
  return handle;
}

int CreateExclusive(const char* path) {
  const int handle = Admit(Open(path, CREATE_NEW));
  if (handle == kNoFile) errno = ErrnoOfLastError();
  SetRefused(handle, 0);
  return handle;
}

void CloseFile(int handle) {
  HANDLE h = nullptr;
  {
    TableGuard guard;
    std::vector<HANDLE>& table = Table();
    if (handle < 0 || static_cast<size_t>(handle) >= table.size()) return;
    h = table[static_cast<size_t>(handle)];
    table[static_cast<size_t>(handle)] = nullptr;
    // Closing the handle ends its locks.
    if (static_cast<size_t>(handle) < HeldSpans().size()) HeldSpans()[static_cast<size_t>(handle)].clear();
  }
  if (h != nullptr) ::CloseHandle(h);
}

size_t ReadAt(int handle, int64_t offset, void* buffer, size_t size) {
  HANDLE h = Lookup(handle);
  if (h == nullptr || offset < 0) return 0;
  size_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < size) {
    OVERLAPPED ov = At(offset + static_cast<int64_t>(done));
    const DWORD want = static_cast<DWORD>(size - done < kChunk ? size - done : kChunk);
    DWORD got = 0;
    if (!::ReadFile(h, p + done, want, &got, &ov) || got == 0) break;  // an error or the end
    done += got;
  }
  return done;
}

size_t WriteAt(int handle, int64_t offset, const void* buffer, size_t size) {
  HANDLE h = Lookup(handle);
  if (h == nullptr || offset < 0) {
    errno = EBADF;
    return 0;
  }
  if (const int reason = RefusedReason(handle); reason != 0 && size > 0) {
    errno = reason;
    return 0;
  }
  size_t done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < size) {
    OVERLAPPED ov = At(offset + static_cast<int64_t>(done));
    const DWORD want = static_cast<DWORD>(size - done < kChunk ? size - done : kChunk);
    DWORD put = 0;
    if (!::WriteFile(h, p + done, want, &put, &ov) || put == 0) {
      errno = put == 0 && ::GetLastError() == ERROR_SUCCESS ? ENOSPC : ErrnoOfLastError();
      break;
    }
    done += put;
  }
  return done;
}

int SetFileSize(int handle, int64_t size) {
  HANDLE h = Lookup(handle);
  if (h == nullptr || size < 0) {
    errno = EBADF;
    return -1;
  }
  if (const int reason = RefusedReason(handle); reason != 0) {
    errno = reason;
    return -1;
  }
  LARGE_INTEGER at;
  at.QuadPart = size;
  if (!::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(h)) {
    errno = ErrnoOfLastError();
    return -1;
  }
  return 0;
}

namespace {
// Windows builds tell the watcher of syncs only: the tests that model a device run on Linux.
std::atomic<FileWatcher> watcher{nullptr};
}  // namespace

void SetFileWatcher(FileWatcher w) { watcher.store(w, std::memory_order_release); }

bool FileWatched() { return watcher.load(std::memory_order_acquire) != nullptr; }

bool SyncFile(int handle) {
  HANDLE h = Lookup(handle);
  if (h == nullptr) {
    errno = EBADF;
    return false;
  }
  if (FileWatcher w = watcher.load(std::memory_order_acquire)) {
    FileChange c;
    c.kind = FileChange::kSync;
    c.handle = handle;
    w(c);
    return true;
  }
  if (::FlushFileBuffers(h) != FALSE) return true;
  errno = ErrnoOfLastError();
  return false;
}

bool SyncFolderOf(const char* path) {
  if (path == nullptr) {
    errno = EINVAL;
    return false;
  }
  if (FileWatcher w = watcher.load(std::memory_order_acquire)) {
    FileChange c;
    c.kind = FileChange::kSyncFolder;
    c.path = path;
    w(c);
  }
  // NTFS journals its names itself; a folder cannot be flushed without rights a program
  // rarely has.
  return true;
}

bool RenameFile(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) {
    errno = EINVAL;
    return false;
  }
  if (::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE) {
    return true;
  }
  errno = ErrnoOfLastError();
  return false;
}

int64_t FileSize(int handle) {
  HANDLE h = Lookup(handle);
  LARGE_INTEGER size;
  if (h == nullptr || !::GetFileSizeEx(h, &size)) return -1;
  return static_cast<int64_t>(size.QuadPart);
}

bool GetFileStamp(int handle, FileStamp* stamp) {
  // The file system updates the times of a file lazily, so no state of the content can be
  // told from them: the stamp is never settled, and callers read the file itself.
  const int64_t size = FileSize(handle);
  if (size < 0) return false;
  *stamp = FileStamp{};
  stamp->size = size;
  stamp->settled = false;
  return true;
}

bool FileExists(const char* path) {
  return path != nullptr && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool LinkNew(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return false;
  // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists.
  if (::MoveFileExA(from, to, 0) != FALSE) return true;
  errno = ErrnoOfLastError();
  return false;
}

int ProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

// Windows has no short name for an open folder: the folder's own path is used.
FolderAnchor::FolderAnchor(const char* folder) : folder_(folder != nullptr ? folder : "") {
  const DWORD attributes = ::GetFileAttributesA(folder_.c_str());
  handle_ = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : -1;
}

FolderAnchor::~FolderAnchor() = default;

std::string FolderAnchor::PathOf(const char* file_name) const {
  if (handle_ < 0) return "";
  return folder_ + "\\" + file_name;
}

bool RemoveFile(const char* path) {
  if (path == nullptr) return false;
  const DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  if (attributes & FILE_ATTRIBUTE_READONLY)
    ::SetFileAttributesA(path, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  return ::DeleteFileA(path) != FALSE || ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

// The byte ranges locked through each handle. Windows locks belong to the handle and do not
// merge: locking bytes that the same handle already holds would wait for ever, and each lock
// must be released exactly as it was taken. The callers expect the POSIX behaviour (a range
// locked again adds only what was missing; unlocking frees those bytes whatever locks they
// came from), so each handle's Windows locks are kept as disjoint spans and split on unlock.
namespace {

// LockFileEx is the waiting form of LockFile: it returns once the range is ours. Handles open
// for reading only take shared locks.
bool LockSpan(HANDLE h, const Span& s, bool shared = false) {
  OVERLAPPED ov = At(s.begin);
  const uint64_t n = static_cast<uint64_t>(s.end - s.begin);
  return ::LockFileEx(h, shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK, 0, static_cast<DWORD>(n & 0xFFFFFFFFu),
                      static_cast<DWORD>(n >> 32), &ov) != FALSE;
}

bool UnlockSpan(HANDLE h, const Span& s) {
  const uint64_t o = static_cast<uint64_t>(s.begin), n = static_cast<uint64_t>(s.end - s.begin);
  return ::UnlockFile(h, static_cast<DWORD>(o & 0xFFFFFFFFu), static_cast<DWORD>(o >> 32),
                      static_cast<DWORD>(n & 0xFFFFFFFFu), static_cast<DWORD>(n >> 32)) != FALSE;
}

bool ValidRange(int64_t offset, int64_t length) {
  return offset >= 0 && length > 0 && offset <= INT64_MAX - length;
}

}  // namespace

namespace {

bool LockSpans(int handle, int64_t offset, int64_t length, bool shared) {
  HANDLE h = Lookup(handle);
  if (h == nullptr || !ValidRange(offset, length)) return false;
  const Span want{offset, offset + length};
  std::vector<Span> gaps;
  {
    TableGuard guard;
    std::vector<Span> held = Held(handle);
    std::sort(held.begin(), held.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    int64_t at = want.begin;
    for (const Span& s : held) {
      if (s.end <= at || s.begin >= want.end) continue;
      if (s.begin > at) gaps.push_back({at, s.begin});
      at = s.end > at ? s.end : at;
    }
    if (at < want.end) gaps.push_back({at, want.end});
  }
  bool ok = true;
  for (const Span& gap : gaps) {
    if (!LockSpan(h, gap, shared)) {
      ok = false;
      continue;
    }
    TableGuard guard;
    Held(handle).push_back(gap);
  }
  return ok;
}

}  // namespace

bool LockRange(int handle, int64_t offset, int64_t length) {
  return LockSpans(handle, offset, length, IsReadOnly(handle));
}

bool LockRangeShared(int handle, int64_t offset, int64_t length) {
  return LockSpans(handle, offset, length, true);
}

bool UnlockRange(int handle, int64_t offset, int64_t length) {
  HANDLE h = Lookup(handle);
  if (h == nullptr || !ValidRange(offset, length)) return false;
  const Span drop{offset, offset + length};
  std::vector<Span> freed;
  {
    TableGuard guard;
    std::vector<Span>& held = Held(handle);
    std::vector<Span> kept;
    for (const Span& s : held) {
      if (s.end <= drop.begin || s.begin >= drop.end) kept.push_back(s);
      else freed.push_back(s);
    }
    held = kept;
  }
  bool ok = true;
  for (const Span& s : freed) {
    ok = UnlockSpan(h, s) && ok;
    // What lies outside the unlocked range stays locked.
    for (const Span& rest : {Span{s.begin, drop.begin}, Span{drop.end, s.end}}) {
      if (rest.begin >= rest.end) continue;
      if (LockSpan(h, rest, IsReadOnly(handle))) {
        TableGuard guard;
        Held(handle).push_back(rest);
      } else {
        ok = false;
      }
    }
  }
  return ok;
}

}  // namespace platform
