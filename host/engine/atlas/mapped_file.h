// SPDX-License-Identifier: MIT
// A whole file mapped read-only into memory for as long as the object lives.
#ifndef HOST_ATLAS_MAPPED_FILE_H
#define HOST_ATLAS_MAPPED_FILE_H

#include <cstddef>
#include <string>

namespace host {

class MappedFile {
public:
  // Maps `path`. MachineError naming the path and the system's reason when it cannot be opened
  // or mapped; an empty file maps as zero bytes.
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }

private:
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace host

#endif
