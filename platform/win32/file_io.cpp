// Win32 file calls behind file_io.h. The callers keep handles in 16-bit members, so each open
// file gets a small number that stands for its Windows handle.
#include "win32_api.h"

#include "file_io.h"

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

HANDLE Open(const char* path, DWORD disposition) {
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  return ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

OVERLAPPED At(int64_t offset) {
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  ov.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return ov;
}

// One call moves at most this many bytes.
constexpr size_t kChunk = 1u << 30;

}  // namespace

int OpenReadWrite(const char* path) { return Admit(Open(path, OPEN_EXISTING)); }

int CreateTruncated(const char* path) { return Admit(Open(path, CREATE_ALWAYS)); }

void CloseFile(int handle) {
  HANDLE h = nullptr;
  {
    TableGuard guard;
    std::vector<HANDLE>& table = Table();
    if (handle < 0 || static_cast<size_t>(handle) >= table.size()) return;
    h = table[static_cast<size_t>(handle)];
    table[static_cast<size_t>(handle)] = nullptr;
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
  if (h == nullptr || offset < 0) return 0;
  size_t done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < size) {
    OVERLAPPED ov = At(offset + static_cast<int64_t>(done));
    const DWORD want = static_cast<DWORD>(size - done < kChunk ? size - done : kChunk);
    DWORD put = 0;
    if (!::WriteFile(h, p + done, want, &put, &ov) || put == 0) break;
    done += put;
  }
  return done;
}

int SetFileSize(int handle, int64_t size) {
  HANDLE h = Lookup(handle);
  if (h == nullptr || size < 0) return -1;
  LARGE_INTEGER at;
  at.QuadPart = size;
  if (!::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(h)) return -1;
  return 0;
}

int64_t FileSize(int handle) {
  HANDLE h = Lookup(handle);
  LARGE_INTEGER size;
  if (h == nullptr || !::GetFileSizeEx(h, &size)) return -1;
  return static_cast<int64_t>(size.QuadPart);
}

bool FileExists(const char* path) {
  return path != nullptr && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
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

// LockFileEx is the waiting form of LockFile: it returns once the range is ours.
bool LockRange(int handle, int64_t offset, int64_t length) {
  HANDLE h = Lookup(handle);
  if (h == nullptr || offset < 0 || length <= 0) return false;
  OVERLAPPED ov = At(offset);
  const uint64_t n = static_cast<uint64_t>(length);
  return ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, static_cast<DWORD>(n & 0xFFFFFFFFu),
                      static_cast<DWORD>(n >> 32), &ov) != FALSE;
}

bool UnlockRange(int handle, int64_t offset, int64_t length) {
  HANDLE h = Lookup(handle);
  if (h == nullptr || offset < 0 || length <= 0) return false;
  const uint64_t o = static_cast<uint64_t>(offset), n = static_cast<uint64_t>(length);
  return ::UnlockFile(h, static_cast<DWORD>(o & 0xFFFFFFFFu), static_cast<DWORD>(o >> 32),
                      static_cast<DWORD>(n & 0xFFFFFFFFu), static_cast<DWORD>(n >> 32)) != FALSE;
}

}  // namespace platform
