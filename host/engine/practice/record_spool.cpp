// SPDX-License-Identifier: MIT
// Record blocks in a temporary file; see record_spool.h.
#include "engine/practice/record_spool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "engine/text/errors.h"
#include "host_hooks.h"

namespace host {
namespace {

// Blocks gathered before a write.
constexpr size_t kPendingBytes = 1 << 16;
// How far behind the library's reading the mapping's pages are let go at a time.
constexpr size_t kReleaseBytes = size_t{4} << 20;

std::string Reason() { return std::strerror(errno); }

}  // namespace

RecordSpool::RecordSpool() {
  const std::string folder = std::filesystem::temp_directory_path().string();
  file_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (file_ < 0) {
    // A file system without unnamed files: a named one, unlinked at once.
    std::string pattern = folder + "/orbexa-rows-XXXXXX";
    file_ = ::mkstemp(pattern.data());
    if (file_ >= 0) ::unlink(pattern.c_str());
  }
  if (file_ < 0)
    throw MachineError(
        fmt::format("no temporary file for the rows in {}: {}", folder, Reason()));
  pending_.reserve(kPendingBytes + sizeof(RecordBlock));
}

RecordSpool::~RecordSpool() {
  if (file_ >= 0) ::close(file_);
}

void RecordSpool::Flush() {
  size_t done = 0;
  const off_t end = static_cast<off_t>((count_ * sizeof(RecordBlock)) - pending_.size());
  while (done < pending_.size()) {
    const ssize_t n = ::pwrite(file_, pending_.data() + done, pending_.size() - done,
                               end + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw MachineError(fmt::format("the rows cannot be kept in a temporary file: {}",
                                     n < 0 ? Reason() : "nothing written"));
    done += static_cast<size_t>(n);
  }
  pending_.clear();
}

void RecordSpool::Add(const RecordBlock& block) {
  pending_.append(reinterpret_cast<const char*>(&block), sizeof block);
  ++count_;
  if (pending_.size() >= kPendingBytes) Flush();
}

RecordBlock RecordSpool::At(size_t i) {
  Flush();
  RecordBlock b;
  const ssize_t n = ::pread(file_, &b, sizeof b, static_cast<off_t>(i * sizeof b));
  if (n != static_cast<ssize_t>(sizeof b))
    throw MachineError(fmt::format("the rows kept in a temporary file cannot be read: {}",
                                   n < 0 ? Reason() : "cut short"));
  return b;
}

void RecordSpool::AppendTo(ChartTable* table, Progress* progress) {
  Flush();
  if (count_ == 0) return;
  const size_t bytes = count_ * sizeof(RecordBlock);
  void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, file_, 0);
  if (map == MAP_FAILED)
    throw MachineError(fmt::format("the rows kept in a temporary file cannot be read: {}",
                                   Reason()));
  // The mapping and the pump go, whatever the call does.
  struct Undo {
    void* map;
    size_t bytes;
    Progress* progress;
    ~Undo() {
      progress->TakePump();
      ::munmap(map, bytes);
    }
  } undo{map, bytes, progress};
  char* const base = static_cast<char*>(map);
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  size_t yields = 0, released = 0;
  // The library reads the blocks in their order, one per yield: the pages before the block
  // of the last yield are read for good. Let go, they leave the program's memory (and are
  // read again from the file, should they be touched after all).
  owlhost::SetMessagePump([progress, base, page, count = count_, yields, released]() mutable {
    progress->Step();
    const size_t done = std::min(++yields - 1, count) * sizeof(RecordBlock) / page * page;
    if (done >= released + kReleaseBytes) {
      ::madvise(base + released, done - released, MADV_DONTNEED);
      released = done;
    }
    return 0;
  });
  table->AppendMany(reinterpret_cast<const RecordBlock*>(base), count_, progress);
}

}  // namespace host
