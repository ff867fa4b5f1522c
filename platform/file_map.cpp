// SPDX-License-Identifier: MIT
// Shared mappings behind file_map.h (POSIX).
//
// Each mapped handle has one MAP_SHARED view of its file, larger than the file, so that a file
// that grows stays within it for a long while (a mapping may reach beyond the end of its file;
// the pages there become readable as the file grows into them). Reads copy from the view only
// within the few spans of it that they hold (CopyFromView): the rest of it stays out of the
// process's memory, whatever the size of the file. Copies out of the view run in a
// guarded window: a bus error raised inside one (a page beyond a new, shorter end of the file)
// returns to the window's start through a recovery point of the thread, and the copy reports
// the fault. The window only copies bytes: no allocation, no lock.
#include "file_map.h"

#include <fcntl.h>
#include <setjmp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace platform {

namespace {

// The view: room for the file to double, and at least this much beyond its end.
constexpr int64_t kMinimumRoom = 4 << 20;
constexpr int64_t kViewGranule = 1 << 20;

// What a view may keep in the process's memory: reads copy from the view only within one span
// of it (the "held" span), the size and alignment of the largest piece the system maps on one
// fault (a page table's reach: the pages mapped around a faulting one, and a large page of the
// file's cache, never cross it), so the view costs at most that much resident memory. Taking a
// new span lets go of the one held before.
constexpr int kSpanShift = 21;  // 2 MiB
constexpr int64_t kNoSpan = INT64_MIN / 2;
// How far from the end of the last read that missed the held span the next one may start and
// still be taken for the walk going on (records passed over, a walk backwards).
constexpr int64_t kWalkReach = 64 << 10;

// One handle's view. The fields are atomics only so that a handle number reused by another
// thread after a close is no data race; each handle is used by one thread at a time.
struct View {
  std::atomic<char*> base{nullptr};
  std::atomic<int64_t> length{0};  // of the view
  std::atomic<int64_t> known{0};   // the file's size as last known
  std::atomic<bool> writable{false};
  // The span held (kNoSpan: none), and where in the view the last two reads that missed it
  // ended (two, so that a walk that reads the header between its records is still a walk).
  std::atomic<int64_t> held{kNoSpan};
  std::atomic<int64_t> miss_ends[2] = {kNoSpan, kNoSpan};
};
View views[kMaxHandle + 1];

// The recovery point of the copy in progress on this thread, and the bytes it reads or writes.
struct Window {
  sigjmp_buf resume;
  const char* first;
  const char* end;
};
// Initial-exec: the handler reads it without the allocation a first look at a lazily set up
// thread-local may make.
thread_local Window* volatile active_window __attribute__((tls_model("initial-exec"))) = nullptr;

struct sigaction previous_action;

void OnBusError(int signal_number, siginfo_t* info, void* context) {
  Window* window = active_window;
  // A page beyond the end of its file, inside the copy in progress (not a signal sent).
  const bool beyond_end = info != nullptr && info->si_code == BUS_ADRERR;
  const char* at = beyond_end ? static_cast<const char*>(info->si_addr) : nullptr;
  if (window != nullptr && at != nullptr && at >= window->first && at < window->end) {
    active_window = nullptr;
    // The signals blocked when the copy faulted are blocked again (a handler may run with more
    // blocked, and the jump does not restore them: a bus error blocked later would end the
    // process).
    if (context != nullptr) {
      pthread_sigmask(SIG_SETMASK, &static_cast<ucontext_t*>(context)->uc_sigmask, nullptr);
    }
    siglongjmp(window->resume, 1);
  }
  // Not ours: what was there before deals with it.
  if (previous_action.sa_flags & SA_SIGINFO) {
    if (previous_action.sa_sigaction != nullptr) {
      previous_action.sa_sigaction(signal_number, info, context);
      return;
    }
  } else if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
    previous_action.sa_handler(signal_number);
    return;
  }
  // The default action: the process ends as it would have without this handler.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal_number, &fallback, nullptr);
  ::raise(signal_number);
}

bool InstallHandlerOnce() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    // Not blocked while it runs, so that a copy that faults again after a jump out of it is
    // caught as well.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &previous_action) == 0;
  }();
  return installed;
}

// Copies n bytes between `to` and `from` (memmove), one of them inside a view; false when the
// view's pages raised a bus error.
bool GuardedMove(char* to, const char* from, size_t n, const char* view_first,
                 const char* view_end) {
  Window window;
  window.first = view_first;
  window.end = view_end;
  if (sigsetjmp(window.resume, 0) != 0) return false;
  active_window = &window;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memmove(to, from, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  active_window = nullptr;
  return true;
}

int64_t ViewLengthFor(int64_t size) {
  const int64_t wanted = size + std::max(size, kMinimumRoom);
  return (wanted + kViewGranule - 1) / kViewGranule * kViewGranule;
}

bool OpenForWritingNow(int handle) {
  const int flags = ::fcntl(handle, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
}

void ForgetSpans(View& v) {
  v.held.store(kNoSpan, std::memory_order_relaxed);
  for (auto& end : v.miss_ends) end.store(kNoSpan, std::memory_order_relaxed);
}

void Unmap(View& v) {
  ForgetSpans(v);
  char* base = v.base.exchange(nullptr, std::memory_order_relaxed);
  if (base != nullptr) ::munmap(base, static_cast<size_t>(v.length.load(std::memory_order_relaxed)));
  v.length.store(0, std::memory_order_relaxed);
  v.known.store(0, std::memory_order_relaxed);
  v.writable.store(false, std::memory_order_relaxed);
}

// (Re)maps the handle's file for a file of `size` bytes; false (no view left) on failure.
bool MapView(int handle, int64_t size, bool writable) {
  View& v = views[handle];
  const int64_t length = ViewLengthFor(size);
  const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
  void* base = ::mmap(nullptr, static_cast<size_t>(length), protection, MAP_SHARED, handle, 0);
  Unmap(v);
  if (base == MAP_FAILED) return false;
  ForgetSpans(v);
  v.base.store(static_cast<char*>(base), std::memory_order_relaxed);
  v.length.store(length, std::memory_order_relaxed);
  v.known.store(size, std::memory_order_relaxed);
  v.writable.store(writable, std::memory_order_relaxed);
  return true;
}

bool Valid(int handle) { return handle >= 0 && handle <= kMaxHandle; }

// Looks at the file's size again; remaps when the file grew beyond the view. The handle's
// known size afterwards, -1 when it has no view any more.
int64_t Refresh(int handle) {
  View& v = views[handle];
  struct stat st {};
  if (::fstat(handle, &st) != 0) return -1;
  const int64_t size = static_cast<int64_t>(st.st_size);
  if (size > v.length.load(std::memory_order_relaxed) &&
      !MapView(handle, size, v.writable.load(std::memory_order_relaxed))) {
    return -1;
  }
  v.known.store(size, std::memory_order_relaxed);
  return size;
}

int64_t SpanOf(const char* at) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(at) >> kSpanShift);
}

// Lets the pages of `span` leave the process's memory. The mapping is shared, so nothing is
// lost: the bytes stay in the file's cache and go to the file (pages written through the view
// are dirty in the cache, and written back as any other), and a later copy maps them again.
void LetGo(const View& v, int64_t span) {
  char* base = v.base.load(std::memory_order_relaxed);
  char* first = std::max(base, reinterpret_cast<char*>(static_cast<uintptr_t>(span) << kSpanShift));
  char* end = std::min(base + v.length.load(std::memory_order_relaxed),
                       reinterpret_cast<char*>(static_cast<uintptr_t>(span + 1) << kSpanShift));
  if (first < end) ::madvise(first, static_cast<size_t>(end - first), MADV_DONTNEED);
}

// Whether the read of bytes [offset, end) of the view is to be copied from it. A read within
// the held span is; one that continues a walk (it starts near where one of the last two reads
// that missed ended) takes its span, letting go of the one held before; a jump elsewhere, and a
// read that crosses from one span into the next, go to the file, which costs a system call but
// no memory (reads that jump about a large file would otherwise keep all of it mapped).
bool CopyFromView(View& v, int64_t offset, int64_t end) {
  const char* base = v.base.load(std::memory_order_relaxed);
  const int64_t span = SpanOf(base + offset);
  const bool one_span = span == SpanOf(base + end - 1);
  const int64_t held = v.held.load(std::memory_order_relaxed);
  if (one_span && span == held) return true;
  const int64_t before = v.miss_ends[1].load(std::memory_order_relaxed);
  const int64_t last = v.miss_ends[0].exchange(end, std::memory_order_relaxed);
  v.miss_ends[1].store(last, std::memory_order_relaxed);
  auto near = [offset](int64_t e) { return offset >= e - kWalkReach && offset <= e + kWalkReach; };
  if (!one_span || !(near(last) || near(before))) return false;
  if (held != kNoSpan) LetGo(v, held);
  v.held.store(span, std::memory_order_relaxed);
  return true;
}

}  // namespace

bool MapForReading(int handle) {
  if (!Valid(handle) || !InstallHandlerOnce()) return false;
  struct stat st {};
  if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return MapView(handle, static_cast<int64_t>(st.st_size), OpenForWritingNow(handle));
}

bool IsMapped(int handle) {
  return Valid(handle) && views[handle].base.load(std::memory_order_relaxed) != nullptr;
}

bool MoveWithin(int handle, int64_t from, int64_t to, int64_t length) {
  if (length <= 0 || from == to) return true;
  if (from < 0 || to < 0) {
    errno = EINVAL;
    return false;
  }
  // A watcher sees every write: the move then goes through the file calls.
  if (IsMapped(handle) && !FileWatched()) {
    View& v = views[handle];
    const int64_t end = std::max(from, to) + length;
    if (end > v.known.load(std::memory_order_relaxed)) Refresh(handle);
    // A view of a handle made writable since it was mapped is mapped again for writing.
    if (IsMapped(handle) && !v.writable.load(std::memory_order_relaxed) &&
        OpenForWritingNow(handle)) {
      Refresh(handle);
      MapView(handle, v.known.load(std::memory_order_relaxed), true);
    }
    char* base = v.base.load(std::memory_order_relaxed);
    if (base != nullptr && v.writable.load(std::memory_order_relaxed) &&
        end <= v.known.load(std::memory_order_relaxed)) {
      if (GuardedMove(base + to, base + from, static_cast<size_t>(length), base,
                      base + v.length.load(std::memory_order_relaxed))) {
        return true;
      }
      // The file is shorter than it was: the move is not finished.
      Refresh(handle);
      errno = EIO;
      return false;
    }
  }
  return MoveByBlocks(handle, from, to, length);
}

namespace mapping {

bool Read(int handle, int64_t offset, void* buffer, size_t size, size_t* got) {
  if (!Valid(handle)) return false;
  View& v = views[handle];
  const int64_t end = offset + static_cast<int64_t>(size);
  if (v.base.load(std::memory_order_relaxed) == nullptr) return false;
  if (end > v.known.load(std::memory_order_relaxed) && Refresh(handle) < end) {
    return false;  // beyond the end: the file gives the short read
  }
  char* base = v.base.load(std::memory_order_relaxed);
  if (size == 0 || !CopyFromView(v, offset, end)) return false;
  if (!GuardedMove(static_cast<char*>(buffer), base + offset, size, base,
                   base + v.length.load(std::memory_order_relaxed))) {
    Refresh(handle);  // shortened under the view: the file answers
    return false;
  }
  *got = size;
  return true;
}

void SizeIs(int handle, int64_t size) {
  if (!IsMapped(handle)) return;
  View& v = views[handle];
  if (size > v.length.load(std::memory_order_relaxed)) {
    MapView(handle, size, v.writable.load(std::memory_order_relaxed));
  } else {
    v.known.store(size, std::memory_order_relaxed);
  }
}

void WrittenUpTo(int handle, int64_t end) {
  if (!IsMapped(handle)) return;
  View& v = views[handle];
  if (end > v.known.load(std::memory_order_relaxed)) {
    if (end > v.length.load(std::memory_order_relaxed)) {
      MapView(handle, end, v.writable.load(std::memory_order_relaxed));
    } else {
      v.known.store(end, std::memory_order_relaxed);
    }
  }
}

void Forget(int handle) {
  if (Valid(handle)) Unmap(views[handle]);
}

}  // namespace mapping

}  // namespace platform
