// SPDX-License-Identifier: MIT
// Listings written as they are made; see streamed_output.h.
#include "cli/streamed_output.h"

#include "engine/reports/json_report.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "cli/chart_output.h"
#include "engine/text/echo.h"
#include "engine/text/errors.h"

namespace host {
namespace {

// Bytes gathered before they go out: large enough that the writes cost little, small enough
// that the command's memory stays small.
constexpr size_t kBlockBytes = 1 << 16;

}  // namespace

StreamedOutput::StreamedOutput(const std::string& path, Form form, const char* command)
    : path_(path), form_(form), command_(command) {
  buffer_.reserve(kBlockBytes + 4096);
  if (path_ == "-") return;
  temporary_ = path_ + ".tmp";
  file_ = std::fopen(temporary_.c_str(), "wb");
  if (file_ == nullptr)
    throw MachineError(
        fmt::format("{}: '{}' cannot be written: {}", command_, path_, std::strerror(errno)));
}

StreamedOutput::~StreamedOutput() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  std::remove(temporary_.c_str());
}

void StreamedOutput::Add(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kBlockBytes) Flush();
}

void StreamedOutput::Flush() {
  if (buffer_.empty()) return;
  if (file_ == nullptr) {
    PrintExact(form_ == Form::kForReader ? EscapedLines(buffer_) : buffer_);
  } else if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    throw MachineError(fmt::format("{}: '{}' cannot be written", command_, path_));
  }
  buffer_.clear();
}

void StreamedOutput::Finish() {
  Flush();
  if (file_ == nullptr) return;
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fclose(f) != 0) {
    std::remove(temporary_.c_str());
    throw MachineError(fmt::format("{}: '{}' cannot be written", command_, path_));
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int e = errno;
    std::remove(temporary_.c_str());
    throw MachineError(
        fmt::format("{}: '{}' cannot be written: {}", command_, path_, std::strerror(e)));
  }
}

void StreamedJsonArray::Add(const nlohmann::json& element) {
  // Each element is stamped as a whole document's elements are (JsonDocument).
  nlohmann::json stamped = element;
  StampSchemaVersion(&stamped);
  // dump(2) of an array puts each element two blanks further in than its own dump(2).
  std::string text = any_ ? ",\n  " : "[\n  ";
  for (char c : stamped.dump(2)) {
    text.push_back(c);
    if (c == '\n') text += "  ";
  }
  any_ = true;
  out_->Add(text);
}

void StreamedJsonArray::Finish() { out_->Add(any_ ? "\n]\n" : "[]\n"); }

}  // namespace host
