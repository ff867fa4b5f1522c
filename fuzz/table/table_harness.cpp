// libFuzzer harness of the table library: a mutated table file and index file are opened and
// driven through the read, move, seek, append, pack, rebuild and conversion paths.
//
// Input: two little-endian 16-bit lengths (table bytes, index bytes), the table file, the
// index file, then the operations, one byte each with an argument byte.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ledrix.h"

namespace {

std::string ScratchDir() {
  static std::string dir = [] {
    char pattern[] = "/tmp/ledrix-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return dir;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void Drive(TLedrix& t, const uint8_t* ops, size_t size, const std::string& index) {
  static char flat[8192];
  char key[128];
  for (size_t i = 0; i + 1 < size && t.isopen; i += 2) {
    const uint8_t arg = ops[i + 1];
    switch (ops[i] % 18) {
      case 0: t.DB_goto(arg); break;
      case 1: t.DB_goto(static_cast<int32_t>(arg) - 128); break;
      case 2: t.DB_skip(static_cast<int8_t>(arg)); break;
      case 3: {
        const size_t n = arg % 8;
        for (size_t k = 0; k < n; ++k) key[k] = static_cast<char>('0' + (arg * (k + 1)) % 75);
        key[n] = '\0';
        t.DB_seek(key);
        break;
      }
      case 4: t.DB_append(); break;
      case 5: t.DB_pack(); break;
      case 6: t.DB_reindex(); break;
      case 7: t.DB_delete(); break;
      case 8: t.DB_recall(); break;
      case 9: t.DB_DBFtoC(flat); break;
      case 10:
        std::memset(flat, arg, sizeof flat - 1);
        t.DB_CtoDBF(flat);
        break;
      case 11: t.DB_reccount(); t.DB_eof(); t.DB_bof(); t.DB_recno(); break;
      case 12: t.DB_index(arg % 16, arg / 16); break;
      case 13: t.swap_index(arg % 16, arg / 16); break;
      case 14: t.get_index(arg); t.DB_read_index(arg); break;
      case 15: {
        char key_fields[3] = {static_cast<char>(arg % 4), static_cast<char>(arg / 64), 0};
        t.DB_creat_index(const_cast<char*>(index.c_str()), key_fields);
        break;
      }
      case 16: t.make_index(); t.DB_loadheader(); break;
      case 17:
        if (arg == 0) t.DB_zap();
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const size_t table_size = data[0] | data[1] << 8;
  const size_t index_size = data[2] | data[3] << 8;
  if (4 + table_size + index_size > size) return 0;
  const uint8_t* table_bytes = data + 4;
  const uint8_t* index_bytes = table_bytes + table_size;
  const uint8_t* ops = index_bytes + index_size;
  const size_t ops_size = size - 4 - table_size - index_size;

  const std::string table = ScratchDir() + "/t.dbf";
  const std::string index = ScratchDir() + "/t.ndx";
  WriteFile(table, table_bytes, table_size);
  WriteFile(index, index_bytes, index_size);

  TLedrix t(nullptr);
  char none[] = "";
  if (t.DB_use(const_cast<char*>(table.c_str()), const_cast<char*>(index.c_str())) != 0 &&
      t.DB_use(const_cast<char*>(table.c_str()), none) != 0) {
    return 0;
  }
  Drive(t, ops, ops_size, index);
  t.DB_close();
  return 0;
}
