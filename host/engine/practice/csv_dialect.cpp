// SPDX-License-Identifier: MIT
// Reading and writing CSV text; see csv_dialect.h.
#include "engine/practice/csv_dialect.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "cp1252.h"
#include "engine/text/errors.h"
#include "engine/text/utf8.h"
#include "engine/text/echo.h"

namespace host {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

[[noreturn]] void Refuse(const std::string& source, int row, const std::string& what) {
  throw InputError(fmt::format("{}: row {}: {}", source, row, what));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The separator the header line uses most: comma, semicolon or tab.
char DetectSeparator(std::string_view text) {
  size_t counts[3] = {0, 0, 0};
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '\n' || c == '\r') break;
    else if (c == ',') ++counts[0];
    else if (c == ';') ++counts[1];
    else if (c == '\t') ++counts[2];
  }
  if (counts[1] > counts[0] && counts[1] >= counts[2]) return ';';
  if (counts[2] > counts[0] && counts[2] > counts[1]) return '\t';
  return ',';
}

// The five bytes code page 1252 leaves without a character.
bool UndefinedInCp1252(unsigned char b) {
  return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// UTF-8 of every byte of code page 1252 (as the platform's conversion has it) and of Latin-1.
const std::array<std::string, 256>& Cp1252Letters() {
  static const std::array<std::string, 256> letters = [] {
    std::array<std::string, 256> a;
    for (int b = 1; b < 256; ++b) {
      const char text[2] = {static_cast<char>(b), 0};
      a[b] = platform::Cp1252ToUtf8(text);
    }
    return a;
  }();
  return letters;
}

bool AllAscii(std::string_view t) {
  for (char c : t)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The field's bytes in UTF-8, or a refusal naming the row.
// `file_is_cp1252` tells whether every byte of the whole file is a character of code page 1252.
template <typename WholeFileQuestion>
void Decode(std::string* field, Encoding encoding, const WholeFileQuestion& file_is_cp1252,
            const std::string& source, int row) {
  if (AllAscii(*field)) return;
  if (encoding == Encoding::kUtf8) {
    if (IsUtf8(*field)) return;
    const bool cp1252 = file_is_cp1252();
    Refuse(source, row,
           cp1252 ? "the file is not UTF-8; it looks like Windows-1252, use --encoding cp1252"
                  : "the file is not UTF-8, nor Windows-1252 (save it as CSV UTF-8)");
  }
  std::string out;
  out.reserve(field->size() + 8);
  for (char ch : *field) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (encoding == Encoding::kLatin1) {
      AppendUtf8(b, &out);  // a Latin-1 byte is its own code point
    } else if (UndefinedInCp1252(b)) {
      Refuse(source, row, fmt::format("the byte 0x{:02X} is no character of Windows-1252 (is "
                                      "the file in another encoding?)", b));
    } else {
      out += Cp1252Letters()[b];
    }
  }
  *field = std::move(out);
}

bool IsBlank(char c, char separator) { return c == ' ' || (c == '\t' && separator != '\t'); }

// The characters the reader looks at one by one outside quotes.
bool IsSpecial(char c, char separator) {
  return c == separator || c == '"' || c == '\n' || c == '\r' || c == 0 || c == ' ' || c == '\t';
}

}  // namespace

Encoding EncodingNamed(const std::string& field, const std::string& name) {
  std::string n;
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (n == "utf-8" || n == "utf8") return Encoding::kUtf8;
  if (n == "cp1252" || n == "windows-1252") return Encoding::kCp1252;
  if (n == "latin1" || n == "iso-8859-1") return Encoding::kLatin1;
  throw InputError(fmt::format("{}: '{}' is not an encoding this program reads (utf-8, cp1252, "
                               "latin1)", field, Escaped(name)));
}

CsvReader::CsvReader(Read read, Encoding encoding, const std::string& source)
    : read_(std::move(read)), encoding_(encoding), source_(source) {}

bool CsvReader::Fill() {
  if (at_end_) return false;
  buffer_.erase(0, at_);
  at_ = 0;
  const size_t had = buffer_.size();
  buffer_.resize(had + kReadBytes);
  const size_t got = read_(buffer_.data() + had, kReadBytes);
  buffer_.resize(had + got);
  for (size_t i = had; i < buffer_.size(); ++i)
    undefined_seen_ = undefined_seen_ || UndefinedInCp1252(static_cast<unsigned char>(buffer_[i]));
  if (got == 0) at_end_ = true;
  return got > 0;
}

bool CsvReader::FileIsCp1252() {
  // The bytes read so far have been looked at; the rest of the file is read for the answer.
  while (!undefined_seen_ && Fill()) at_ = buffer_.size();
  return !undefined_seen_;
}

void CsvReader::Start() {
  begun_ = true;
  while (buffer_.size() < kUtf8Mark.size() && Fill()) {
  }
  std::string_view text(buffer_);
  if (StartsWith(text, kUtf8Mark)) {
    at_ = kUtf8Mark.size();
    encoding_ = Encoding::kUtf8;
  } else if (StartsWith(text, "\xFF\xFE") || StartsWith(text, "\xFE\xFF")) {
    Refuse(source_, 1, "the file is UTF-16; save it as CSV UTF-8");
  }
  // The separator is found on the whole header line: it is read in before the records.
  bool quoted = false;
  for (size_t i = at_;; ++i) {
    if (i >= buffer_.size()) {
      const size_t keep = i - at_;
      if (!Fill()) break;
      i = at_ + keep;
    }
    const char c = buffer_[i];
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == '\n' || c == '\r')) break;
  }
  separator_ = DetectSeparator(std::string_view(buffer_).substr(at_));
}

bool CsvReader::NextIs(char c) {
  if (at_ + 1 >= buffer_.size() && !at_end_) {
    const size_t keep = buffer_.size() - at_;
    Fill();
    if (buffer_.size() - at_ < keep) return false;
  }
  return at_ + 1 < buffer_.size() && buffer_[at_ + 1] == c;
}

void CsvReader::EndField() {
  field_.resize(kept_);
  Decode(&field_, encoding_, [this] { return FileIsCp1252(); }, source_, row_);
  record_.fields.push_back(std::move(field_));
  field_.clear();
  started_ = false;
  kept_ = 0;
}

bool CsvReader::EndRecord(CsvRecord* out) {
  EndField();
  const bool empty_line = record_.fields.size() == 1 && record_.fields[0].empty();
  // The next record is made room for as wide as this one.
  const size_t width = record_.fields.size();
  bool given = false;
  if (!empty_line) {
    record_.row = row_;
    *out = std::move(record_);
    given = true;
  }
  record_ = CsvRecord();
  record_.fields.reserve(width);
  ++row_;
  return given;
}

bool CsvReader::Next(CsvRecord* out) {
  if (!begun_) Start();
  for (;; ++at_) {
    if (at_ >= buffer_.size() && !Fill()) {
      if (finished_) return false;
      finished_ = true;
      if (quoted_) Refuse(source_, quote_row_, "a quoted field is not closed");
      return (started_ || !record_.fields.empty()) && EndRecord(out);
    }
    const char c = buffer_[at_];
    if (c == 0) Refuse(source_, row_, "the file holds a zero byte (UTF-16? save it as CSV UTF-8)");
    if (quoted_) {
      if (c == '"') {
        if (NextIs('"')) {
          field_ += '"';
          ++at_;
        } else {
          quoted_ = false;
          kept_ = field_.size();
        }
      } else if (c == '\r') {  // a line break inside a field is kept as LF
        if (NextIs('\n')) ++at_;
        field_ += '\n';
      } else {
        field_ += c;
      }
    } else if (c == separator_) {
      EndField();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && NextIs('\n')) ++at_;
      if (EndRecord(out)) {
        ++at_;
        return true;
      }
    } else if (c == '"' && !started_) {
      quoted_ = started_ = true;
      quote_row_ = row_;
    } else if (IsBlank(c, separator_)) {
      if (started_) field_ += c;
    } else {  // a run of ordinary characters, taken at once
      size_t end = at_ + 1;
      while (end < buffer_.size() && !IsSpecial(buffer_[end], separator_)) ++end;
      field_.append(buffer_.data() + at_, end - at_);
      started_ = true;
      kept_ = field_.size();
      at_ = end - 1;
    }
  }
}

std::vector<CsvRecord> ReadCsv(std::string_view text, Encoding encoding,
                               const std::string& source) {
  CsvReader reader(TextReader(text), encoding, source);
  std::vector<CsvRecord> records;
  CsvRecord record;
  while (reader.Next(&record)) records.push_back(std::move(record));
  return records;
}

CsvReader::Read TextReader(std::string_view text) {
  return [text, at = size_t{0}](char* buffer, size_t size) mutable {
    const size_t n = std::min(size, text.size() - at);
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return n;
  };
}

void AppendCsvLine(std::span<const std::string_view> fields, std::string* out) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out->push_back(',');
    const std::string_view f = fields[i];
    const bool quote = f.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!f.empty() && (f.front() == ' ' || f.back() == ' ' ||
                                       f.front() == '\t' || f.back() == '\t'));
    if (!quote) {
      out->append(f);
      continue;
    }
    out->push_back('"');
    for (char c : f) {
      if (c == '"') out->push_back('"');
      out->push_back(c);
    }
    out->push_back('"');
  }
  out->push_back('\n');
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::vector<std::string_view> views(fields.begin(), fields.end());
  std::string out;
  AppendCsvLine(views, &out);
  return out;
}

// Whether `field`, after its leading apostrophes, begins as a formula does.
bool NeedsSheetGuard(std::string_view field) {
  const size_t at = field.find_first_not_of('\'');
  if (at == std::string_view::npos) return false;
  const char c = field[at];
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

std::string SheetSafe(std::string_view field) {
  return NeedsSheetGuard(field) ? "'" + std::string(field) : std::string(field);
}

std::string FromSheetSafe(std::string field) {
  if (!field.empty() && field[0] == '\'' && NeedsSheetGuard(field)) field.erase(0, 1);
  return field;
}

}  // namespace host
