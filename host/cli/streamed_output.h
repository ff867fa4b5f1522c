// SPDX-License-Identifier: MIT
// The output of a listing as it is made, a block at a time, so that a command's memory does not
// grow with the table: to standard output (escaped as Print escapes, or exact), or to a file
// that gets its name only once it is complete (written beside it as NAME.tmp, then renamed).
#ifndef HOST_CLI_STREAMED_OUTPUT_H
#define HOST_CLI_STREAMED_OUTPUT_H

#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace host {

class StreamedOutput {
 public:
  enum class Form {
    kForReader,  // escaped as Print escapes (whole lines are given)
    kExact,      // JSON, CSV: as they are
  };
  // `path` "-" is standard output; another path is a file written by `command` ("export",
  // named in its messages). MachineError when the file cannot be made.
  StreamedOutput(const std::string& path, Form form, const char* command);
  // Leaves a file not finished unnamed (its temporary is removed).
  ~StreamedOutput();
  StreamedOutput(const StreamedOutput&) = delete;
  StreamedOutput& operator=(const StreamedOutput&) = delete;

  // Text to go out: whole lines for kForReader. MachineError when it cannot be written.
  void Add(std::string_view text);
  // Everything written; the file named. MachineError when it cannot be.
  void Finish();

 private:
  void Flush();

  std::string path_, temporary_;
  Form form_;
  const char* command_;
  std::FILE* file_ = nullptr;  // the temporary, for a file
  std::string buffer_;
};

// A JSON array written element by element, byte for byte as nlohmann's dump(2) of the whole
// array followed by a line feed.
class StreamedJsonArray {
 public:
  explicit StreamedJsonArray(StreamedOutput* out) : out_(out) {}
  void Add(const nlohmann::json& element);
  // Closes the array ("]\n", or "[]\n" when it is empty).
  void Finish();

 private:
  StreamedOutput* out_;
  bool any_ = false;
};

}  // namespace host

#endif
