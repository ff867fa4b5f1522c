// SPDX-License-Identifier: MIT
// libFuzzer harness of the table library: a mutated table file and index file are opened and
// driven through the read, move, seek, append, pack, rebuild and conversion paths, while the
// files are also changed on disk under the open table (as another program would), and checked
// and set up again as a program that finds them damaged would.
//
// Input: two little-endian 16-bit lengths (table bytes, index bytes), the table file, the
// index file, then the operations, one byte each with an argument byte.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bulk_append.h"
#include "dbase_format.h"
#include "ledrix.h"
#include "table_internal.h"
#include "scratch_files.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  uint8_t buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

// Writes `size` bytes at `offset` of an existing file (another program's write).
void Poke(const std::string& path, long offset, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "r+b");
  if (f == nullptr) return;
  if (std::fseek(f, offset, SEEK_SET) == 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// What `table check` looks at: the layouts' checks on the files as they are.
void CheckFiles(const std::string& table, const std::string& index) {
  namespace f = ledrix::format;
  const std::vector<uint8_t> t = ReadAll(table), n = ReadAll(index);
  f::TableShape shape;
  if (f::CheckTableHeader(t.data(), std::min<size_t>(t.size(), f::kHeaderSize),
                          static_cast<int64_t>(t.size()), &shape) != f::TableState::kSound) {
    return;
  }
  int16_t widths[f::kMaxFields] = {};
  for (int i = 0; i < shape.nfields; ++i) widths[i] = static_cast<int16_t>(f::FieldWidth(t.data(), i));
  if (n.size() < 16 || f::CheckIndexHeader(n.data(), static_cast<int64_t>(n.size()), shape.nfields,
                                           widths, shape.count) != f::IndexState::kSound) {
    return;
  }
  int32_t bad = 0;
  f::CheckIndexEntries(t.data(), t.data() + shape.header_length, shape.count, n.data(),
                       n.data() + 16, &bad);
}

void Drive(TLedrix& t, const uint8_t* ops, size_t size, const std::string& index) {
  static char flat[8192];
  char key[128];
  for (size_t i = 0; i + 1 < size && t.isopen; i += 2) {
    const uint8_t arg = ops[i + 1];
    switch (ops[i] % 23) {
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
      case 4:
        if (arg % 2 == 0) {
          t.DB_append();
        } else {
          // Several copies of the flat record at once.
          const size_t flat_size = ledrix::internal::FlatRecordLength(t);
          const int32_t n = arg / 2 % 5;
          if (flat_size * n < sizeof flat) {
            for (int32_t k = 1; k < n; ++k) std::memcpy(flat + k * flat_size, flat, flat_size);
            DB_append_records(&t, flat, static_cast<int32_t>(flat_size), n);
          }
        }
        break;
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
      case 18: {
        // Another program rewrites the record count: huge, negative or small.
        const int32_t counts[] = {0x7FFFFFFF, -1, static_cast<int32_t>(0x80000000u), arg, arg * 1000};
        uint8_t bytes[4];
        ledrix::format::PutI32(bytes, counts[arg % 5]);
        Poke(t.dbfname, 4, bytes, 4);
        break;
      }
      case 19:
        // ... or cuts the table file short.
        if (truncate(t.dbfname, arg * 7) != 0) break;
        break;
      case 20: {
        // ... or changes the index header: its state byte, its count, its entry size.
        const uint8_t value[4] = {arg, static_cast<uint8_t>(arg >> 1), 0xFF, 0x7F};
        Poke(index, (arg % 3) * 4, value, 1 + arg % 4);
        break;
      }
      case 21: {
        // A second program sets the table up: rebuilds a stale index, finishes a pack.
        TLedrix other(nullptr);
        char keyspec[] = "\x01";
        FIELD none[1] = {};
        none[0].name[0] = 0x0D;
        other.DB_setup(t.dbfname, const_cast<char*>(index.c_str()), none, keyspec);
        if (other.isopen) other.DB_append();
        other.DB_close();
        break;
      }
      case 22: CheckFiles(t.dbfname, index); break;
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

  fuzz::Scratch scratch("ledrix-fuzz-");
  if (scratch.dir().empty()) return 0;
  const std::string table = scratch.dir() + "/t.dbf";
  const std::string index = scratch.dir() + "/t.ndx";
  fuzz::WriteFile(table, table_bytes, table_size);
  fuzz::WriteFile(index, index_bytes, index_size);

  TLedrix t(nullptr);
  char none[] = "";
  if (t.DB_use(const_cast<char*>(table.c_str()), const_cast<char*>(index.c_str())) != 0 &&
      t.DB_use(const_cast<char*>(table.c_str()), none) != 0) {
    return 0;
  }
  Drive(t, ops, ops_size, index);
  t.DB_close();
  CheckFiles(table, index);
  return 0;
}
