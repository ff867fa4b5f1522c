// SPDX-License-Identifier: MIT
// Reads from shared mappings: the same bytes as reading the file, through growth and shortening
// by other openers; moves within a file; faults that are not the library's still reach the
// handler that was there before (or end the process).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "file_io.h"
#include "file_map.h"

namespace {

class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "filemap-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // A file of `size` bytes, byte i holding i modulo 251.
  std::string File(const char* name, size_t size) const {
    const std::string path = dir_ + "/" + name;
    std::vector<char> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(::write(fd, bytes.data(), size), static_cast<ssize_t>(size));
    ::close(fd);
    return path;
  }

 private:
  std::string dir_;
};

std::vector<char> Expected(int64_t offset, size_t size) {
  std::vector<char> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<char>((offset + i) % 251);
  return v;
}

TEST(FileMap, ReadsFollowTheFileAsOthersGrowAndShortenIt) {
  Scratch scratch;
  const std::string path = scratch.File("f", 20000);
  platform::File file(platform::OpenForUse(path.c_str()));
  ASSERT_TRUE(file.IsOpen());
  ASSERT_TRUE(platform::MapForReading(file.Get()));
  ASSERT_TRUE(platform::IsMapped(file.Get()));
  std::vector<char> buffer(1000);
  ASSERT_EQ(platform::ReadAt(file.Get(), 12000, buffer.data(), 1000), 1000u);
  EXPECT_EQ(buffer, Expected(12000, 1000));
  EXPECT_EQ(platform::ReadAt(file.Get(), 19500, buffer.data(), 1000), 500u);  // a short read

  // Another opener makes the file far larger than the mapping was made for.
  const int other = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  std::vector<char> more(12 << 20, 'x');
  ASSERT_EQ(::pwrite(other, more.data(), more.size(), 20000), static_cast<ssize_t>(more.size()));
  ASSERT_EQ(platform::ReadAt(file.Get(), (12 << 20) + 19000, buffer.data(), 1000), 1000u);
  EXPECT_EQ(buffer, std::vector<char>(1000, 'x'));
  // A walk through the first pages, so that they are read from the mapping.
  for (int64_t at = 0; at < 13000; at += 1000) {
    ASSERT_EQ(platform::ReadAt(file.Get(), at, buffer.data(), 1000), 1000u);
  }

  // ... and then shortens it: pages beyond the new end are read as the file gives them.
  ASSERT_EQ(::ftruncate(other, 5000), 0);
  EXPECT_EQ(platform::ReadAt(file.Get(), 12000, buffer.data(), 1000), 0u);
  EXPECT_EQ(platform::ReadAt(file.Get(), 4500, buffer.data(), 1000), 500u);
  ASSERT_EQ(platform::ReadAt(file.Get(), 100, buffer.data(), 1000), 1000u);
  EXPECT_EQ(buffer, Expected(100, 1000));
  EXPECT_EQ(platform::FileSize(file.Get()), 5000);
  // A second fault of the same thread is caught as the first was.
  ASSERT_EQ(::ftruncate(other, 0), 0);
  EXPECT_EQ(platform::ReadAt(file.Get(), 100, buffer.data(), 1000), 0u);
  ::close(other);
}

// Reads in every pattern the table makes (walks forwards and backwards, a walk interrupted by
// reads of the header, jumps, reads across the spans the mapping holds, reads larger than a
// span) give the file's bytes; bytes moved through the mapping are still there, in the file,
// after the walk let go of their pages.
TEST(FileMap, ReadsInAnyOrderGiveTheFilesBytes) {
  constexpr int64_t kSize = 9 << 20;
  constexpr int64_t kRecord = 254;
  Scratch scratch;
  const std::string path = scratch.File("walk", static_cast<size_t>(kSize));
  platform::File file(platform::OpenReadWrite(path.c_str()));
  ASSERT_TRUE(platform::MapForReading(file.Get()));
  // Bytes moved through the mapping: entries shifted up by one record near the end.
  const int64_t moved_from = kSize - 300000, moved_length = 200000;
  ASSERT_TRUE(platform::MoveWithin(file.Get(), moved_from, moved_from + kRecord, moved_length));
  std::vector<char> want = Expected(0, static_cast<size_t>(kSize));
  std::copy_n(Expected(moved_from, static_cast<size_t>(moved_length)).begin(), moved_length,
              want.begin() + moved_from + kRecord);

  std::vector<char> got(3 << 20);
  auto check = [&](int64_t at, size_t size) {
    ASSERT_EQ(platform::ReadAt(file.Get(), at, got.data(), size), size) << "at " << at;
    ASSERT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(size),
                           want.begin() + at))
        << "at " << at << ", " << size << " bytes";
  };
  for (int64_t at = 0; at + kRecord <= kSize; at += kRecord) {
    check(at, static_cast<size_t>(kRecord));
    if (at % (1 << 20) < kRecord) check(0, 65);  // the header now and then
  }
  for (int64_t at = kSize - kRecord; at >= 0; at -= 3 * kRecord) {
    check(at, static_cast<size_t>(kRecord));
  }
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    check(static_cast<int64_t>(random() % (kSize - kRecord)), static_cast<size_t>(kRecord));
  }
  check((2 << 20) - 100, 200);      // across the end of the first span
  check(100, 3 << 20);              // more than a span
  check(kSize - (3 << 20), 3 << 20);

  // Another opener sees the moved bytes while the handle is still open (its pages were let go,
  // not thrown away), and the file holds them after it closed.
  std::vector<char> other(static_cast<size_t>(kSize));
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_EQ(::pread(fd, other.data(), other.size(), 0), kSize);
  EXPECT_TRUE(other == want);
  file.Reset();
  ASSERT_EQ(::pread(fd, other.data(), other.size(), 0), kSize);
  ::close(fd);
  EXPECT_TRUE(other == want);
}

TEST(FileMap, MovesWithinAFileOverlappingEitherWay) {
  struct Case {
    const char* what;
    int64_t from, to, length;
  } cases[] = {
      {"up by one entry", 16, 36, 9000},
      {"down by one entry", 36, 16, 9000},
      {"up across blocks", 0, 100, 600000},
      {"down across blocks", 100, 0, 600000},
      {"apart", 0, 700000, 1000},
      {"nothing", 5, 5, 100},
  };
  Scratch scratch;
  for (const Case& c : cases) {
    for (bool mapped : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (mapped ? ", mapped" : ", read and written"));
      const std::string path = scratch.File("m", 800000);
      platform::File file(platform::OpenReadWrite(path.c_str()));
      ASSERT_TRUE(file.IsOpen());
      if (mapped) {
        ASSERT_TRUE(platform::MapForReading(file.Get()));
      }
      std::vector<char> want = Expected(0, 800000);
      std::vector<char> source(want.begin() + c.from, want.begin() + c.from + c.length);
      std::copy(source.begin(), source.end(), want.begin() + c.to);
      ASSERT_TRUE(platform::MoveWithin(file.Get(), c.from, c.to, c.length));
      std::vector<char> got(800000);
      ASSERT_EQ(platform::ReadAt(file.Get(), 0, got.data(), got.size()), got.size());
      EXPECT_TRUE(got == want);
      file.Reset();
      // What the file holds, read by another opener.
      const int fd = ::open(path.c_str(), O_RDONLY);
      ASSERT_EQ(::pread(fd, got.data(), got.size(), 0), static_cast<ssize_t>(got.size()));
      ::close(fd);
      EXPECT_TRUE(got == want);
    }
  }
}

// A handle that may only read is mapped for reading; made writable later, it moves within the
// mapping all the same.
TEST(FileMap, AHandleMadeWritableMovesItsBytes) {
  Scratch scratch;
  const std::string path = scratch.File("w", 50000);
  platform::File file(platform::OpenForUse(path.c_str()));
  ASSERT_TRUE(platform::MapForReading(file.Get()));
  EXPECT_FALSE(platform::MoveWithin(file.Get(), 0, 10, 100));
  ASSERT_TRUE(platform::ReopenForWriting(file.Get()));
  ASSERT_TRUE(platform::MoveWithin(file.Get(), 0, 10, 40000));
  std::vector<char> got(100);
  ASSERT_EQ(platform::ReadAt(file.Get(), 10, got.data(), 100), 100u);
  EXPECT_EQ(got, Expected(0, 100));
}

// A fault outside the library's copies: `install_own` puts a handler of the program's in place
// first. Gives the child's wait status.
int FaultInChild(const std::string& path, bool install_own) {
  const pid_t pid = ::fork();
  if (pid != 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }
  if (install_own) {
    struct sigaction own {};
    own.sa_handler = [](int) { ::_exit(42); };
    sigemptyset(&own.sa_mask);
    ::sigaction(SIGBUS, &own, nullptr);
  }
  const int fd = ::open(path.c_str(), O_RDWR);
  platform::File mapped(platform::OpenForUse(path.c_str()));
  if (fd < 0 || !platform::MapForReading(mapped.Get())) ::_exit(2);
  // The program's own mapping, then its own read beyond the end of the file.
  auto* bytes = static_cast<volatile char*>(::mmap(nullptr, 65536, PROT_READ, MAP_SHARED, fd, 0));
  if (::ftruncate(fd, 10) != 0) ::_exit(3);
  const char c = bytes[40000];
  ::_exit(c == 0 ? 0 : 1);  // not reached
}

TEST(FileMap, FaultsOutsideTheLibraryReachThePreviousHandler) {
  Scratch scratch;
  const int own = FaultInChild(scratch.File("a", 65536), true);
  ASSERT_TRUE(WIFEXITED(own));
  EXPECT_EQ(WEXITSTATUS(own), 42);
  const int fatal = FaultInChild(scratch.File("b", 65536), false);
  // Killed by the bus error (or, under a sanitizer, reported by its handler).
  EXPECT_FALSE(WIFEXITED(fatal) && WEXITSTATUS(fatal) == 0);
}

}  // namespace
