// SPDX-License-Identifier: MIT
// The text of an import, read from its beginning more than once (once for the faults of the
// whole file, once for its rows) without being held in memory.
#ifndef HOST_CSV_INPUT_H
#define HOST_CSV_INPUT_H

#include <string>

#include "engine/practice/csv_dialect.h"

namespace host {

class CsvInput {
 public:
  virtual ~CsvInput() = default;
  // A reader of the text from its beginning, valid while this object lives and no other
  // reader of it is made. Throws InputError or MachineError when the text cannot be had (the
  // reader itself throws MachineError for a read that fails).
  virtual CsvReader::Read Open() = 0;
};

// A file, or standard input ("-"), which is kept in a temporary file of its own as it is
// first read so that it can be read again. InputError "import: 'PATH' is not a file that
// exists"; MachineError "import: 'PATH' cannot be read: REASON".
class FileInput : public CsvInput {
 public:
  explicit FileInput(std::string path);
  ~FileInput() override;
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;
  CsvReader::Read Open() override;

 private:
  std::string path_;
  int file_ = -1;          // the file read now
  int kept_ = -1;          // standard input as read the first time
  bool opened_ = false;
};

}  // namespace host

#endif
