// SPDX-License-Identifier: MIT
// The code page of a foreign dBase table; see table_code_page.h.
#include "engine/practice/table_code_page.h"

#include <iconv.h>

#include <cstring>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/text/echo.h"
#include "engine/text/errors.h"
#include "engine/text/text_codec.h"

namespace host {
namespace {

struct Mark {
  uint8_t mark;
  const char* name;   // as the user reads it
  const char* iconv;  // as the system's converter names it; null: several bytes a character
};

// The marks dBase programs write in byte 29 and the pages they stand for.
constexpr Mark kMarks[] = {
    {0x00, "cp1252", "CP1252"},  {0x01, "cp437", "IBM437"},   {0x02, "cp850", "IBM850"},
    {0x03, "cp1252", "CP1252"},  {0x04, "mac-roman", "MACINTOSH"}, {0x08, "cp865", "IBM865"},
    {0x09, "cp437", "IBM437"},   {0x0A, "cp850", "IBM850"},   {0x0B, "cp437", "IBM437"},
    {0x0D, "cp437", "IBM437"},   {0x0E, "cp850", "IBM850"},   {0x0F, "cp437", "IBM437"},
    {0x10, "cp850", "IBM850"},   {0x11, "cp437", "IBM437"},   {0x12, "cp850", "IBM850"},
    {0x13, "cp932", nullptr},    {0x14, "cp850", "IBM850"},   {0x15, "cp437", "IBM437"},
    {0x16, "cp850", "IBM850"},   {0x17, "cp865", "IBM865"},   {0x18, "cp437", "IBM437"},
    {0x19, "cp437", "IBM437"},   {0x1A, "cp850", "IBM850"},   {0x1B, "cp437", "IBM437"},
    {0x1C, "cp863", "IBM863"},   {0x1D, "cp850", "IBM850"},   {0x1F, "cp852", "IBM852"},
    {0x22, "cp852", "IBM852"},   {0x23, "cp852", "IBM852"},   {0x24, "cp860", "IBM860"},
    {0x25, "cp850", "IBM850"},   {0x26, "cp866", "IBM866"},   {0x37, "cp850", "IBM850"},
    {0x40, "cp852", "IBM852"},   {0x4D, "cp936", nullptr},    {0x4E, "cp949", nullptr},
    {0x4F, "cp950", nullptr},    {0x50, "cp874", "CP874"},    {0x57, "cp1252", "CP1252"},
    {0x58, "cp1252", "CP1252"},  {0x59, "cp1252", "CP1252"},  {0x64, "cp852", "IBM852"},
    {0x65, "cp866", "IBM866"},   {0x66, "cp865", "IBM865"},   {0x67, "cp861", "IBM861"},
    {0x6A, "cp737", "CP737"},    {0x6B, "cp857", "IBM857"},   {0x78, "cp950", nullptr},
    {0x79, "cp949", nullptr},    {0x7A, "cp936", nullptr},    {0x7B, "cp932", nullptr},
    {0x7C, "cp874", "CP874"},    {0x7D, "cp1255", "CP1255"},  {0x7E, "cp1256", "CP1256"},
    {0x96, "mac-cyrillic", "MAC-CYRILLIC"}, {0x97, "mac-latin2", "MAC-CENTRALEUROPE"},
    {0xC8, "cp1250", "CP1250"},  {0xC9, "cp1251", "CP1251"},  {0xCA, "cp1254", "CP1254"},
    {0xCB, "cp1253", "CP1253"},  {0xF0, "utf-8", nullptr},
};

// The byte of page `to` for byte `b` of page `from`, or -1 when `to` has no such character.
int16_t Converted(iconv_t cd, uint8_t b) {
  char in[1] = {static_cast<char>(b)};
  char out[8];
  char* ip = in;
  char* op = out;
  size_t il = 1, ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || op - out != 1) return -1;
  return static_cast<uint8_t>(out[0]);
}

// The record block's text slots.
template <typename Block, typename Fn>
void EachSlot(Block* b, Fn&& fn) {
  fn("key", b->key, sizeof b->key - 1);
  fn("source", b->source, sizeof b->source - 1);
  fn("name", b->name, sizeof b->name - 1);
  fn("notes", b->notes, sizeof b->notes - 1);
  fn("place", b->place, sizeof b->place - 1);
  fn("country", b->country, sizeof b->country - 1);
  fn("birth date", b->date, sizeof b->date - 1);
  fn("birth time", b->time, sizeof b->time - 1);
  fn("zone", b->zone, sizeof b->zone - 1);
  fn("longitude", b->lon, sizeof b->lon - 1);
  fn("latitude", b->lat, sizeof b->lat - 1);
}

}  // namespace

TableCodePage TableCodePage::Of(uint8_t mark, const std::string& path) {
  const Mark* found = nullptr;
  for (const Mark& m : kMarks)
    if (m.mark == mark) found = &m;
  if (found == nullptr)
    throw InputError(fmt::format(
        "table: '{}': its header names code page 0x{:02X} (byte 29), which this program does not "
        "know", EscapedInFull(path), mark));
  if (found->iconv == nullptr)
    throw InputError(fmt::format(
        "table: '{}': its header names code page {} (byte 29 = 0x{:02X}), of several bytes a "
        "character, which this program does not read", EscapedInFull(path), found->name, mark));
  TableCodePage page;
  page.name_ = found->name;
  page.identity_ = std::strcmp(found->iconv, "CP1252") == 0;
  for (int b = 0; b < 256; ++b) page.to_1252_[b] = page.from_1252_[b] = static_cast<int16_t>(b);
  if (page.identity_) return page;
  iconv_t to = iconv_open("CP1252", found->iconv), from = iconv_open(found->iconv, "CP1252");
  if (to == reinterpret_cast<iconv_t>(-1) || from == reinterpret_cast<iconv_t>(-1))
    throw MachineError(fmt::format("table: '{}': the system cannot convert code page {}",
                                   EscapedInFull(path), found->name));
  // Bytes below 0x80 are ASCII in every page a table may name here but for a few of the
  // Macintosh pages' control bytes, which the converter gives as they are.
  for (int b = 0x80; b < 256; ++b) {
    page.to_1252_[b] = Converted(to, static_cast<uint8_t>(b));
    page.from_1252_[b] = Converted(from, static_cast<uint8_t>(b));
  }
  iconv_close(to);
  iconv_close(from);
  return page;
}

std::string TableCodePage::ToCp1252(RecordBlock* b) const {
  if (identity_) return "";
  std::string lossy;
  EachSlot(b, [&](const char* field, char* slot, size_t width) {
    bool lost = false;
    for (size_t i = 0; i < width && slot[i] != 0; ++i) {
      const int16_t c = to_1252_[static_cast<uint8_t>(slot[i])];
      lost = lost || c < 0;
      slot[i] = c < 0 ? '?' : static_cast<char>(c);
    }
    if (lost) lossy += (lossy.empty() ? "" : ", ") + std::string(field);
  });
  return lossy;
}

void TableCodePage::FromCp1252(RecordBlock* b) const {
  if (identity_) return;
  const std::string key = FromTableText(b->key, sizeof b->key - 1);
  EachSlot(b, [&](const char* field, char* slot, size_t width) {
    for (size_t i = 0; i < width && slot[i] != 0; ++i) {
      const int16_t c = from_1252_[static_cast<uint8_t>(slot[i])];
      if (c < 0)
        throw InputError(fmt::format("record {}: {}: '{}' has no place in the table's code page {}",
                                     Escaped(key), field,
                                     Escaped(FromTableText(slot + i, 1)), name_));
      slot[i] = static_cast<char>(c);
    }
  });
}

std::string TableCodePage::StillLossy(const RecordBlock& read, const RecordBlock& written,
                                      const std::string& lossy) {
  if (lossy.empty()) return "";
  // The texts without the blanks that pad them (the table pads, a record block need not).
  auto text = [](const char* slot, size_t width) {
    std::string t(slot, strnlen(slot, width));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  };
  std::vector<std::pair<std::string, std::string>> before;
  EachSlot(&read, [&](const char* field, const char* slot, size_t width) {
    before.emplace_back(field, text(slot, width));
  });
  std::string still;
  size_t i = 0;
  EachSlot(&written, [&](const char* field, const char* slot, size_t width) {
    const auto& [name, was] = before[i++];
    const bool named = (", " + lossy + ", ").find(", " + name + ", ") != std::string::npos;
    if (named && was == text(slot, width))
      still += (still.empty() ? "" : ", ") + std::string(field);
  });
  return still;
}

bool TableCodePage::KeyFromCp1252(std::string* key) const {
  if (identity_) return true;
  for (char& ch : *key) {
    const int16_t c = from_1252_[static_cast<uint8_t>(ch)];
    if (c < 0) return false;
    ch = static_cast<char>(c);
  }
  return true;
}

}  // namespace host
