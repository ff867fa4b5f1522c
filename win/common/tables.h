// SPDX-License-Identifier: MIT
// The table operations that the Windows build and the Linux build run on their own files, and
// the reading-back of a table in key order. Shared by the Linux reference program and the
// Windows test host: for the same operations both must write the same bytes.
#ifndef WIN_COMMON_TABLES_H
#define WIN_COMMON_TABLES_H

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "charts.h"
#include "ledrix.h"

namespace wincmp {

// A table object of the edition being built (edition 03 needs the application's module).
class Table {
 public:
#if LEDRIX_EDITION == 3
  explicit Table(TModule* module) : t(module) {}
#else
  explicit Table(TModule*) {}
#endif
  TLedrix t;
};

constexpr int kNameWidth = 20;
constexpr int kPlaceWidth = 24;
#if LEDRIX_EDITION == 3
constexpr int kDateSlot = 8;
#else
constexpr int kDateSlot = 10;
#endif
constexpr int kFlatSize = (kNameWidth + 1) + (kDateSlot + 1) + (kPlaceWidth + 1);

inline FIELD Field(const char* name, char type, int length) {
  FIELD f{};
  SetText(f.name, sizeof f.name, name);
  f.type = type;
  f.length = static_cast<uint8_t>(length);
  return f;
}

// Name, birth date (date format 1) and place.
inline std::vector<FIELD> Fields() {
  std::vector<FIELD> fields = {Field("NAME", 'C', kNameWidth), Field("BIRTH", 'D', 8),
                               Field("PLACE", 'C', kPlaceWidth), FIELD{}};
  fields.back().name[0] = 0x0D;
  return fields;
}

// A flat record of the edition: each slot at its width and a zero byte; the date slot in
// date format 1, with separators in edition 01.
inline std::string Flat(const char* name, const char* ddmmyyyy, const char* place) {
  std::string flat(kFlatSize, '\0');
  SetText(&flat[0], kNameWidth + 1, name);
  char* date = &flat[kNameWidth + 1];
#if LEDRIX_EDITION == 3
  std::memcpy(date, ddmmyyyy, 8);
#else
  std::snprintf(date, 11, "%.2s/%.2s/%.4s", ddmmyyyy, ddmmyyyy + 2, ddmmyyyy + 4);
#endif
  SetText(&flat[kNameWidth + 1 + kDateSlot + 1], kPlaceWidth + 1, place);
  return flat;
}

inline void Seek(TLedrix& t, const char* key) {
  char buf[100];
  std::snprintf(buf, sizeof buf, "%s", key);
  packaccent(buf);
  t.DB_seek(buf);
}

// Creates `dbf` with its index `ndx` and edits it: appends, a deletion and a change found by
// key, a pack, one more append, then closes. Returns an empty text or what failed.
inline std::string WriteTable(TModule* module, const char* dbf, const char* ndx) {
  setdf(1);
  Table table(module);
  TLedrix& t = table.t;
  std::vector<FIELD> fields = Fields();
  char dbf_path[80], ndx_path[80], keyspec[] = "\x01";
  std::snprintf(dbf_path, sizeof dbf_path, "%s", dbf);
  std::snprintf(ndx_path, sizeof ndx_path, "%s", ndx);
  std::remove(dbf);
  std::remove(ndx);
  if (t.DB_creat(dbf_path, fields.data()) != 0) return "DB_creat failed";
  if (t.DB_creat_index(ndx_path, keyspec) != 0) return "DB_creat_index failed";
  const char* people[][3] = {
      {"Maria Sousa", "21031995", "S\xE3o Paulo"},    {"\xC9lodie Martin", "01011900", "Lyon"},
      {"Jo\xE3o Pereira", "29021960", "Lisboa"},      {"Anne Smith", "04071776", "Philadelphia"},
      {"\xC1ngel Garc\xED" "a", "15101582", "Sevilla"}, {"Zo\xEB Brown", "31122040", "Sydney"},
      {"Bernd M\xFCller", "12061942", "M\xFCnchen"},
  };
  for (auto& p : people) {
    std::string flat = Flat(p[0], p[1], p[2]);
    t.DB_CtoDBF(&flat[0]);
    t.DB_append();
  }
  Seek(t, "Joao");
  if (t.DB_found() != 1) return "DB_seek Joao found nothing";
  t.DB_delete();
  Seek(t, "Anne");
  if (t.DB_found() != 1) return "DB_seek Anne found nothing";
  std::string moved = Flat("Anne Smith", "04071776", "Boston");
  t.DB_CtoDBF(&moved[0]);
  t.DB_write();
  t.DB_pack();
  std::string last = Flat("Carla Ferreira", "10051930", "Porto");
  t.DB_CtoDBF(&last[0]);
  t.DB_append();
  if (t.DB_close() != 0) return "DB_close failed";
  return std::string();
}

// The table's records in key order, as flat records; empty when it cannot be opened.
inline std::vector<std::string> ReadTable(TModule* module, const char* dbf, const char* ndx) {
  setdf(1);
  Table table(module);
  TLedrix& t = table.t;
  char dbf_path[80], ndx_path[80];
  std::snprintf(dbf_path, sizeof dbf_path, "%s", dbf);
  std::snprintf(ndx_path, sizeof ndx_path, "%s", ndx);
  std::vector<std::string> rows;
  if (t.DB_use(dbf_path, ndx_path) != 0) return rows;
  const int32_t count = t.DB_reccount();
  t.DB_goto(0);
  for (int32_t i = 0; i < count; ++i) {
    std::string flat(kFlatSize, '\0');
    t.DB_DBFtoC(&flat[0]);
    rows.push_back(flat);
    if (t.DB_eof()) break;
    t.DB_skip(1);
  }
  t.DB_close();
  return rows;
}

// What ReadTable must give for a table that WriteTable wrote.
inline std::vector<std::string> ExpectedRows() {
  return {Flat("\xC1ngel Garc\xED" "a", "15101582", "Sevilla"),
          Flat("Anne Smith", "04071776", "Boston"),
          Flat("Bernd M\xFCller", "12061942", "M\xFCnchen"),
          Flat("Carla Ferreira", "10051930", "Porto"),
          Flat("\xC9lodie Martin", "01011900", "Lyon"),
          Flat("Maria Sousa", "21031995", "S\xE3o Paulo"),
          Flat("Zo\xEB Brown", "31122040", "Sydney")};
}

// Blank-pads the text slots the way DB_DBFtoC gives them back.
inline std::string Padded(std::string flat) {
  for (int at : {0, kNameWidth + 1 + kDateSlot + 1}) {
    const int width = at == 0 ? kNameWidth : kPlaceWidth;
    bool end = false;
    for (int i = 0; i < width; ++i) {
      if (flat[static_cast<size_t>(at + i)] == '\0') end = true;
      if (end) flat[static_cast<size_t>(at + i)] = ' ';
    }
  }
  return flat;
}

inline std::string ReadFile(const char* path) {
  std::string data;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return data;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  std::fclose(f);
  return data;
}

// Compares two table or index files byte by byte, apart from the date stamped at close
// (bytes 1 to 3 of both kinds of file). Empty when they agree.
inline std::string CompareFiles(const char* a, const char* b) {
  std::string x = ReadFile(a), y = ReadFile(b);
  if (x.empty()) return std::string(a) + " is missing or empty";
  if (y.empty()) return std::string(b) + " is missing or empty";
  if (x.size() != y.size())
    return std::string(a) + " and " + b + " differ in size (" + std::to_string(x.size()) +
           " and " + std::to_string(y.size()) + ")";
  for (size_t i = 0; i < x.size(); ++i) {
    if (i >= 1 && i <= 3) continue;
    if (x[i] != y[i]) return std::string(a) + " and " + b + " differ at byte " + std::to_string(i);
  }
  return std::string();
}

}  // namespace wincmp

#endif
