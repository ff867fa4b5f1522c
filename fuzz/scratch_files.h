// SPDX-License-Identifier: MIT
// What the file-based harnesses share: a scratch folder per input and writing an input's bytes
// to a file in it.
#ifndef FUZZ_SCRATCH_FILES_H
#define FUZZ_SCRATCH_FILES_H

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

// A scratch folder for one input (/tmp/<prefix>XXXXXX), removed when the input is done
// (libFuzzer may end the process without running destructors of statics, so none is kept
// across inputs). dir() is empty when no folder could be made.
class Scratch {
 public:
  explicit Scratch(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
    const char* made = mkdtemp(pattern.data());
    dir_ = made != nullptr ? made : "";
  }
  ~Scratch() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// Writes `size` bytes of `data` as the whole file `path`; a file that cannot be made is skipped.
inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace fuzz

#endif
