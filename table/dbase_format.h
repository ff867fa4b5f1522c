// SPDX-License-Identifier: MIT
// The on-disk layouts of a table file (dBase III header and field descriptors) and of its index
// file (16-byte header and fixed-size entries), the checks that decide whether bytes read from
// disk describe a file the table code can work on, and the one builder of index keys. Used by
// the table library and by programs that inspect or repair tables (header-only: standard
// headers and ledrix.h).
//
// Table header (little-endian): 0 version 3; 1..3 date (year - 1900, month, day); 4 record
// count, signed 32-bit; 8 header length = 32 * (fields + 1) + 1; 10 record length = 1 + widths;
// 12..31 reserved (zero, except while a pack is in progress: see PackMarker); 32 + 32 * i field
// descriptor i; after the last descriptor the terminator 0x0D. Records follow the header.
//
// Index header: 0 state (0 when the entries are complete; kIndexBusy while a writer changes
// them); 1..3 date; 4 entry count, signed 32-bit; 8 entry size = 4 + key length; 10..15 key
// fields, 1-based, ended by a zero. Entries (record number, key) follow from offset 16.
#ifndef TABLE_DBASE_FORMAT_H
#define TABLE_DBASE_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ledrix.h"

namespace ledrix::format {

constexpr int kHeaderSize = 4128;   // largest table header: 32 bytes + 128 descriptor slots
constexpr int kMaxFields = 127;
constexpr int kMaxRecord = 256;     // records are staged in a buffer of this size
constexpr int kKeyArea = 100;       // key area of an entry; a key must stay below it
constexpr int kIndexHeader = 16;
constexpr int kMaxKeyFields = 5;
constexpr char kTerminator = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;  // the byte dBase programs write after the last record
constexpr uint8_t kIndexBusy = 0x01;  // index byte 0 while entries are being rewritten

// Little-endian integers.
inline int32_t GetI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}
inline void PutI32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}
inline int GetU16(const uint8_t* p) { return p[0] | p[1] << 8; }
inline void PutU16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Table header fields.
inline int32_t HeaderCount(const uint8_t* h) { return GetI32(h + 4); }
inline int HeaderLengthOf(const uint8_t* h) { return GetU16(h + 8); }
inline int RecordLengthOf(const uint8_t* h) { return GetU16(h + 10); }
inline const uint8_t* Descriptor(const uint8_t* h, int i) { return h + 32 + 32 * i; }
inline int FieldWidth(const uint8_t* h, int i) { return Descriptor(h, i)[16]; }

// A pack in progress, kept in the reserved bytes 12..27 of the table header: the live records
// from `from` on have been copied, in order, to `tail` .. `tail` + `count` - 1 beyond the
// record count, and are being copied back to `from` .. `from` + `count` - 1. Copying them again
// from the tail finishes an interrupted pack. A header without a pack in progress has zeros
// there, as every table the library leaves behind.
struct PackMarker {
  int32_t from = 0, tail = 0, count = 0;
};
constexpr uint8_t kPackTag[4] = {'P', 'A', 'C', 'K'};
inline bool HasPackMarker(const uint8_t* h) { return std::memcmp(h + 12, kPackTag, 4) == 0; }
inline PackMarker GetPackMarker(const uint8_t* h) {
  return PackMarker{GetI32(h + 16), GetI32(h + 20), GetI32(h + 24)};
}
inline void PutPackMarker(uint8_t* h, const PackMarker& m) {
  std::memcpy(h + 12, kPackTag, 4);
  PutI32(h + 16, m.from);
  PutI32(h + 20, m.tail);
  PutI32(h + 24, m.count);
}
inline void ClearPackMarker(uint8_t* h) { std::memset(h + 12, 0, 16); }
// Whether the marker of `h` (a sound header of a file of `file_size` bytes) describes a copy
// that lies within the file and moves records down over the counted ones.
inline bool PackMarkerFits(const uint8_t* h, int64_t file_size) {
  const PackMarker m = GetPackMarker(h);
  const int64_t record_length = GetU16(h + 10);
  return m.from >= 0 && m.count >= 0 && m.tail >= m.from && m.from <= GetI32(h + 4) &&
         static_cast<int64_t>(m.from) + m.count <= m.tail &&
         GetU16(h + 8) + (static_cast<int64_t>(m.tail) + m.count) * record_length <= file_size;
}

// What a table header read from disk says.
enum class TableState {
  kSound,          // usable as it stands
  kForeign,        // not a table the library can work on (version, fields, lengths)
  kCountTooLarge,  // the count claims more records than the file holds
};

struct TableShape {
  int nfields = 0;
  int header_length = 0;
  int record_length = 0;
  int32_t count = 0;         // as the header says
  int64_t whole_records = 0; // whole records the file holds after the header
  int64_t tail_bytes = 0;    // bytes of a torn record at the end of the file
};

// Checks `header` (at least `available` bytes read from offset 0, up to 4128) of a file of
// `file_size` bytes: version 3, at most 127 fields ended by the terminator within the header,
// a header length within 4128 bytes that holds the descriptors, a record length of 1 + the field
// widths within 256 bytes, a count from 0 that the file holds. Fills `shape` as far as the
// header could be read.
inline TableState CheckTableHeader(const uint8_t* header, size_t available, int64_t file_size,
                                   TableShape* shape) {
  *shape = TableShape{};
  if (available < 32 || header[0] != 3) return TableState::kForeign;
  const int header_length = HeaderLengthOf(header);
  const int record_length = RecordLengthOf(header);
  if (header_length > kHeaderSize || header_length < 33 ||
      static_cast<size_t>(header_length) > available || file_size < header_length) {
    return TableState::kForeign;
  }
  int n = 0;
  int widths = 0;
  for (;; ++n) {
    const int at = 32 + 32 * n;
    if (at >= header_length) return TableState::kForeign;  // no terminator inside the header
    if (header[at] == kTerminator) break;
    if (n == kMaxFields) return TableState::kForeign;
    if (at + 32 > header_length) return TableState::kForeign;  // descriptor cut by the end
    widths += header[at + 16];
  }
  if (record_length != 1 + widths || record_length > kMaxRecord) return TableState::kForeign;
  shape->nfields = n;
  shape->header_length = header_length;
  shape->record_length = record_length;
  shape->count = HeaderCount(header);
  shape->whole_records = (file_size - header_length) / record_length;
  shape->tail_bytes = (file_size - header_length) % record_length;
  if (shape->count < 0) return TableState::kForeign;
  if (shape->count > shape->whole_records) return TableState::kCountTooLarge;
  return TableState::kSound;
}

// Checks a key specification (6 bytes) against fields of `widths`: 1 to 5 field numbers within
// 1..nfields, ended by a zero within the 6 bytes, the widths summing to less than 100. Gives the
// key length.
inline bool CheckKeySpec(const uint8_t* key_fields, int nfields, const int16_t* widths,
                         int* key_length) {
  int length = 0;
  int k = 0;
  for (; k <= kMaxKeyFields && key_fields[k] != 0; ++k) {
    if (k == kMaxKeyFields) return false;  // no zero within the six bytes
    if (key_fields[k] > nfields) return false;
    length += widths[key_fields[k] - 1];
  }
  if (k == 0 || length >= kKeyArea) return false;
  *key_length = length;
  return true;
}

// What an index header read from disk says about the index of a table.
enum class IndexState {
  kSound,     // complete: one entry per record, the file holds them
  kForeign,   // key specification or entry size that does not fit the table
  kStale,     // a writer stopped while changing it, or its count is not the table's
  kShort,     // the file is shorter than its entries
};

// Checks the 16-byte index header `ndx` of a file of `file_size` bytes against a table of
// `nfields` fields of `widths` holding `table_count` records.
inline IndexState CheckIndexHeader(const uint8_t* ndx, int64_t file_size, int nfields,
                                   const int16_t* widths, int32_t table_count) {
  int key_length = 0;
  if (file_size < kIndexHeader) return IndexState::kForeign;
  if (!CheckKeySpec(ndx + 10, nfields, widths, &key_length)) return IndexState::kForeign;
  const int entry_size = GetU16(ndx + 8);
  if (entry_size != 4 + key_length) return IndexState::kForeign;
  const int32_t count = GetI32(ndx + 4);
  if (ndx[0] != 0 || count != table_count) return IndexState::kStale;
  if (file_size < kIndexHeader + static_cast<int64_t>(count) * entry_size) {
    return IndexState::kShort;
  }
  return IndexState::kSound;
}

// Folds the accents of n bytes of a key (zero bytes included, which stay).
inline void FoldKeyBytes(char* text, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (text[i] == '\0') {
      ++i;
      continue;
    }
    packaccent(text + i);  // folds up to the next zero byte, which lies within the n bytes
    i += strnlen(text + i, n - i);
  }
}

// Builds into `key` (100 bytes, zero-filled first) the key of one record: for each of the
// `key_fields` (1-based numbers, ended by zero), the field's text `text_of(f)` (0-based field
// f) at its full width `widths[f]`, the text ending at a zero byte and zeros after it as a
// field buffer holds it; then the accents are folded. The key fields must pass CheckKeySpec.
template <class TextOf>
void BuildKey(const uint8_t* key_fields, const int16_t* widths, TextOf text_of, char* key) {
  std::memset(key, 0, kKeyArea);
  size_t at = 0;
  for (int k = 0; k < kMaxKeyFields && key_fields[k] != 0; ++k) {
    const int f = key_fields[k] - 1;
    const size_t width = static_cast<size_t>(widths[f]);
    const char* text = text_of(f);
    std::memcpy(key + at, text, strnlen(text, width));
    at += width;
  }
  FoldKeyBytes(key, at);
}

// What the entries of an index say, once its header passed CheckIndexHeader.
enum class EntriesState {
  kSound,        // one entry per record, in ascending key order, each with its record's key
  kWrongRecord,  // an entry names a record outside the table or one named before
  kUnsorted,     // an entry's key is below the one before it
  kWrongKey,     // an entry's key is not its record's key
};

// Checks the `count` entries at `index` (the bytes from offset 16 on) against the `count`
// records at `records` (record-length bytes each, deletion flag first) of the table whose
// header is `table_header` (sound). Gives the number of the first entry at fault in *bad.
inline EntriesState CheckIndexEntries(const uint8_t* table_header, const uint8_t* records,
                                      int32_t count, const uint8_t* ndx_header,
                                      const uint8_t* entries, int32_t* bad) {
  TableShape shape;
  const int header_length = HeaderLengthOf(table_header);
  CheckTableHeader(table_header, static_cast<size_t>(header_length), header_length, &shape);
  int16_t widths[kMaxFields] = {};
  int offsets[kMaxFields] = {};
  for (int i = 0, at = 1; i < shape.nfields; ++i) {
    widths[i] = static_cast<int16_t>(FieldWidth(table_header, i));
    offsets[i] = at;
    at += widths[i];
  }
  const size_t entry_size = static_cast<size_t>(GetU16(ndx_header + 8));
  const size_t key_length = entry_size - 4;
  const size_t record_length = static_cast<size_t>(RecordLengthOf(table_header));
  std::vector<uint8_t> seen(static_cast<size_t>(count > 0 ? count : 0), 0);
  char key[kKeyArea];
  for (int32_t i = 0; i < count; ++i) {
    *bad = i;
    const uint8_t* e = entries + static_cast<size_t>(i) * entry_size;
    const int32_t rec = GetI32(e);
    if (rec < 0 || rec >= count || seen[static_cast<size_t>(rec)]++ != 0) {
      return EntriesState::kWrongRecord;
    }
    if (i > 0 && std::memcmp(e - entry_size + 4, e + 4, key_length) > 0) {
      return EntriesState::kUnsorted;
    }
    const uint8_t* image = records + static_cast<size_t>(rec) * record_length;
    BuildKey(ndx_header + 10, widths,
             [&](int f) { return reinterpret_cast<const char*>(image + offsets[f]); }, key);
    if (std::memcmp(key, e + 4, key_length) != 0) return EntriesState::kWrongKey;
  }
  *bad = -1;
  return EntriesState::kSound;
}

}  // namespace ledrix::format

#endif
