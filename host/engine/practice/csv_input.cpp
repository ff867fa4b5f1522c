// SPDX-License-Identifier: MIT
// The text of an import; see csv_input.h.
#include "engine/practice/csv_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "engine/text/echo.h"
#include "engine/text/errors.h"

namespace fs = std::filesystem;

namespace host {
namespace {

[[noreturn]] void CannotRead(const std::string& path, int error) {
  throw MachineError(fmt::format("import: '{}' cannot be read: {}", EscapedInFull(path),
                                 std::strerror(error)));
}

// Reads until `size` bytes or the end; the count.
size_t ReadSome(int file, char* buffer, size_t size, const std::string& path) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(file, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CannotRead(path, errno);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

}  // namespace

FileInput::FileInput(std::string path) : path_(std::move(path)) {}

FileInput::~FileInput() {
  if (file_ >= 0 && file_ != STDIN_FILENO) ::close(file_);
  if (kept_ >= 0) ::close(kept_);
}

CsvReader::Read FileInput::Open() {
  if (file_ >= 0 && file_ != STDIN_FILENO && file_ != kept_) ::close(file_);
  file_ = -1;
  if (path_ == "-") {
    if (!opened_) {
      opened_ = true;
      // Standard input is read once: what it gives is kept for the second reading.
      const std::string folder = fs::temp_directory_path().string();
      kept_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
      if (kept_ < 0) {
        std::string pattern = folder + "/orbexa-input-XXXXXX";
        kept_ = ::mkstemp(pattern.data());
        if (kept_ >= 0) ::unlink(pattern.c_str());
      }
      if (kept_ < 0)
        throw MachineError(fmt::format("no temporary file for standard input in {}: {}",
                                       folder, std::strerror(errno)));
      const int kept = kept_;
      const std::string path = path_;
      return [kept, path](char* buffer, size_t size) {
        const size_t n = ReadSome(STDIN_FILENO, buffer, size, path);
        for (size_t done = 0; done < n;) {
          const ssize_t w = ::write(kept, buffer + done, n - done);
          if (w < 0 && errno == EINTR) continue;
          if (w <= 0)
            throw MachineError(fmt::format("standard input cannot be kept in a temporary file: {}",
                                           std::strerror(w < 0 ? errno : ENOSPC)));
          done += static_cast<size_t>(w);
        }
        return n;
      };
    }
    if (::lseek(kept_, 0, SEEK_SET) != 0) CannotRead(path_, errno);
    file_ = kept_;
  } else {
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec))
      throw InputError(
          fmt::format("import: '{}' is not a file that exists", EscapedInFull(path_)));
    file_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (file_ < 0) CannotRead(path_, errno);
  }
  const int file = file_;
  const std::string path = path_;
  return [file, path](char* buffer, size_t size) { return ReadSome(file, buffer, size, path); };
}

}  // namespace host
