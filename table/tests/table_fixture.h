// SPDX-License-Identifier: MIT
// Helpers of the table tests: a scratch directory, field lists, whole-file reads and an object
// that is constructed the same way in both editions.
#ifndef TABLE_TESTS_TABLE_FIXTURE_H
#define TABLE_TESTS_TABLE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "ledrix.h"

namespace tabletest {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ledrix-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline FIELD Field(const char* name, char type, int length) {
  FIELD f;
  std::memset(&f, 0, sizeof f);
  std::strncpy(f.name, name, sizeof f.name - 1);
  f.type = type;
  f.length = static_cast<uint8_t>(length);
  return f;
}

// The fields followed by the terminator element.
inline std::vector<FIELD> Fields(std::initializer_list<FIELD> fields) {
  std::vector<FIELD> v(fields);
  FIELD end;
  std::memset(&end, 0, sizeof end);
  end.name[0] = 0x0D;
  v.push_back(end);
  return v;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                              static_cast<uint32_t>(b[at + 3]) << 24);
}
inline int U16At(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

// A table object, constructed alike in both editions.
class Table : public TLedrix {
 public:
#if LEDRIX_EDITION == 3
  explicit Table(TModule* m = nullptr) : TLedrix(m) {}
#else
  Table() : TLedrix() {}
#endif
  int16_t Use(const std::string& table, const std::string& index = "") {
    return DB_use(const_cast<char*>(table.c_str()), const_cast<char*>(index.c_str()));
  }
  int16_t Create(const std::string& table, std::vector<FIELD>& fields) {
    return DB_creat(const_cast<char*>(table.c_str()), fields.data());
  }
  int16_t CreateIndex(const std::string& path, const std::string& keyspec) {
    return DB_creat_index(const_cast<char*>(path.c_str()), const_cast<char*>(keyspec.c_str()));
  }
  void Seek(const std::string& key) { DB_seek(const_cast<char*>(key.c_str())); }
  // Puts texts into the field buffers, blank-padded as the record conversion leaves them.
  void Set(std::initializer_list<std::string> texts) {
    int i = 0;
    for (const std::string& s : texts) {
      std::strncpy(fieldbuf[i], s.c_str(), static_cast<size_t>(fieldlen[i]));
      fieldbuf[i][fieldlen[i]] = '\0';
      strsetsz(fieldbuf[i], fieldlen[i]);
      ++i;
    }
  }
  void Append(std::initializer_list<std::string> texts) {
    Set(texts);
    DB_append();
  }
  // Field i of the current record without its blank padding.
  std::string Get(int i) const {
    std::string s(fieldbuf[i]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // Field 0 of every record in the current order (key order with an index).
  std::vector<std::string> Column0() {
    std::vector<std::string> out;
    int32_t n = DB_reccount();
    if (n == 0) return out;
    DB_goto(0);
    for (;;) {
      out.push_back(Get(0));
      if (DB_eof()) break;
      DB_skip(1);
    }
    return out;
  }
};

}  // namespace tabletest

#endif
