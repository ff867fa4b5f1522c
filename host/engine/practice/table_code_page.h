// SPDX-License-Identifier: MIT
// The code page of a foreign dBase table: byte 29 of the header (the "language driver") names
// the code page its texts are in. The program works in code page 1252, so the texts of a table
// in another page are converted on the way in and out.
#ifndef HOST_TABLE_CODE_PAGE_H
#define HOST_TABLE_CODE_PAGE_H

#include <array>
#include <cstdint>
#include <string>

#include "engine/model/chart_record.h"

namespace host {

// The offset of the code-page byte in a dBase III header.
constexpr int kCodePageByte = 29;

// One code page a table may be in, with the byte maps to and from code page 1252.
class TableCodePage {
 public:
  // The page that header byte `mark` names. Given: `mark`, byte 29 of the header (0 and the
  // marks of code page 1252 name code page 1252, the page the program's own tables are in).
  // Returned: the page. Throws InputError naming `path` and the byte when the byte names no
  // page this program reads (an unknown mark, or a page of several bytes a character).
  static TableCodePage Of(uint8_t mark, const std::string& path);

  const std::string& name() const { return name_; }  // "cp437"
  bool IsCp1252() const { return identity_; }

  // The texts of a record block read from the table, in code page 1252. A character that code
  // page 1252 lacks becomes '?'; returns the fields where that happened ("name, place"), empty
  // when none.
  std::string ToCp1252(RecordBlock* b) const;
  // Of the fields `lossy` names (ToCp1252's list), those that `written` holds as `read` had them:
  // writing them back would store the '?' in place of the table's characters. ", "-separated.
  static std::string StillLossy(const RecordBlock& read, const RecordBlock& written,
                                const std::string& lossy);
  // The texts of a record block (code page 1252) as the table's page holds them. Throws
  // InputError naming `key`, the field and the character when the page cannot hold one.
  void FromCp1252(RecordBlock* b) const;
  // A key (code page 1252) in the table's page, as the index compares it; false when the page
  // cannot hold it (no record can have it).
  bool KeyFromCp1252(std::string* key) const;

 private:
  std::string name_;
  bool identity_ = true;
  std::array<int16_t, 256> to_1252_{};    // -1: no character of code page 1252
  std::array<int16_t, 256> from_1252_{};  // -1: no character of this page
};

}  // namespace host

#endif
