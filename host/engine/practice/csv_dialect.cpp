// Reading and writing CSV text; see csv_dialect.h.
#include "engine/practice/csv_dialect.h"

#include <array>
#include <cstdint>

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
void Decode(std::string* field, Encoding encoding, std::string_view whole_file,
            const std::string& source, int row) {
  if (AllAscii(*field)) return;
  if (encoding == Encoding::kUtf8) {
    if (IsUtf8(*field)) return;
    bool cp1252 = true;
    for (char c : whole_file) cp1252 = cp1252 && !UndefinedInCp1252(static_cast<unsigned char>(c));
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

std::vector<CsvRecord> ReadCsv(std::string_view text, Encoding encoding,
                               const std::string& source) {
  if (StartsWith(text, kUtf8Mark)) {
    text.remove_prefix(kUtf8Mark.size());
    encoding = Encoding::kUtf8;
  } else if (StartsWith(text, "\xFF\xFE") || StartsWith(text, "\xFE\xFF")) {
    Refuse(source, 1, "the file is UTF-16; save it as CSV UTF-8");
  }
  const char separator = DetectSeparator(text);
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string field;
  int row = 1, quote_row = 0;
  bool quoted = false;       // inside quotes
  bool started = false;      // the field has a character other than leading blanks
  size_t kept = 0;           // field length up to its last character that is not a blank
                             // (or up to its closing quote)
  auto end_field = [&] {
    field.resize(kept);
    Decode(&field, encoding, text, source, row);
    record.fields.push_back(std::move(field));
    field.clear();
    started = false;
    kept = 0;
  };
  auto end_record = [&] {
    end_field();
    const bool empty_line = record.fields.size() == 1 && record.fields[0].empty();
    // The next record is made room for as wide as this one.
    const size_t width = record.fields.size();
    if (!empty_line) {
      record.row = row;
      records.push_back(std::move(record));
    }
    record = CsvRecord();
    record.fields.reserve(width);
    ++row;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == 0) Refuse(source, row, "the file holds a zero byte (UTF-16? save it as CSV UTF-8)");
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
          kept = field.size();
        }
      } else if (c == '\r') {  // a line break inside a field is kept as LF
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        field += '\n';
      } else {
        field += c;
      }
    } else if (c == separator) {
      end_field();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_record();
    } else if (c == '"' && !started) {
      quoted = started = true;
      quote_row = row;
    } else if (IsBlank(c, separator)) {
      if (started) field += c;
    } else {  // a run of ordinary characters, taken at once
      size_t end = i + 1;
      while (end < text.size() && !IsSpecial(text[end], separator)) ++end;
      field.append(text.data() + i, end - i);
      started = true;
      kept = field.size();
      i = end - 1;
    }
  }
  if (quoted) Refuse(source, quote_row, "a quoted field is not closed");
  if (started || !record.fields.empty()) end_record();
  return records;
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
