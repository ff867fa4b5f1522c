// Internal helpers of the table library: the byte layout of the table and index headers, the
// checks that decide whether a file is a usable table, key building and comparison, the
// block-wise record and entry transfers, and the locks that keep writers of one table apart.
#ifndef TABLE_TABLE_INTERNAL_H
#define TABLE_TABLE_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ledrix.h"

namespace ledrix::internal {

constexpr int kHeaderSize = 4128;   // the in-memory table header: 32 bytes + 128 slots
constexpr int kMaxFields = 127;
constexpr int kMaxRecord = 256;     // records are staged in a buffer of this size
constexpr int kKeyArea = 100;       // key area of an entry; a key must stay below it
constexpr int kIndexHeader = 16;
constexpr int kMaxKeyFields = 5;
constexpr size_t kPathSize = 80;    // path members, terminator included
constexpr char kTerminator = 0x0D;

// Little-endian integers of the on-disk headers.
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
inline int32_t RecordCount(const TLedrix& t) { return GetI32(t.header + 4); }
inline void SetRecordCount(TLedrix& t, int32_t n) { PutI32(t.header + 4, n); }
inline int HeaderLength(const TLedrix& t) { return GetU16(t.header + 8); }
inline int RecordLength(const TLedrix& t) { return GetU16(t.header + 10); }
inline char FieldType(const TLedrix& t, int i) {
  return static_cast<char>(t.header[32 + 32 * i + 11]);
}
inline int64_t RecordOffset(const TLedrix& t, int64_t recno) {
  return HeaderLength(t) + recno * RecordLength(t);
}

// Index header fields.
inline bool HasIndex(const TLedrix& t) { return t.ndxname[0] != '\0'; }
inline int32_t IndexCount(const TLedrix& t) { return GetI32(t.ndxheader + 4); }
inline void SetIndexCount(TLedrix& t, int32_t n) { PutI32(t.ndxheader + 4, n); }
inline int EntrySize(const TLedrix& t) { return GetU16(t.ndxheader + 8); }
inline int KeyLength(const TLedrix& t) { return EntrySize(t) - 4; }
inline const uint8_t* KeySpec(const TLedrix& t) { return t.ndxheader + 10; }
inline int64_t EntryOffset(const TLedrix& t, int64_t n) {
  return kIndexHeader + n * EntrySize(t);
}

// Copies a path into an 80-byte member; false (and dst empty) when it does not fit.
bool CopyPath(char* dst, const char* src);

// Today's date as the three header bytes: year - 1900 (modulo 256), month, day.
void StampToday(uint8_t* date);

// Checks a table header read from a file of `file_size` bytes: version 3, at most 127 fields
// ended by the terminator within the header, a header length within 4128 bytes that holds the
// descriptors, a record length of 1 + the field widths within 256 bytes, and a record count
// that the file holds. Gives the number of fields.
bool ValidTableHeader(const uint8_t* header, int64_t file_size, int* nfields);

// Checks a key specification against the open table: 1 to 5 field numbers within the table,
// ended by a zero within the 6 bytes, their widths summing to less than 100. Gives the key
// length.
bool ValidKeySpec(const TLedrix& t, const uint8_t* spec, int* key_length);

// Checks an index header read from a file of `file_size` bytes against the open table.
bool ValidIndexHeader(const TLedrix& t, const uint8_t* ndx, int64_t file_size);

// Folds the accents of n bytes (zero bytes included, which stay).
void FoldBytes(char* text, size_t n);

// Keys are compared as zero-terminated strings of unsigned characters.
int CompareKeys(const char* a, const char* b);

// Builds into `key` (100 bytes, zero-filled first) the key of a record image `record` (the
// record's bytes as in the file, deletion flag first): each key field at its full width, with
// the text ending at a zero byte as the field buffer would hold it, then folded.
void KeyOfRecord(const TLedrix& t, const uint8_t* record, char* key);

// Reads record images [first, first + count) into `buffer` (count * record length bytes).
// Returns the number of whole records read.
int32_t ReadRecords(const TLedrix& t, int32_t first, int32_t count, std::vector<uint8_t>& buffer);

// Builds the entries of records 0 .. count - 1 in record order, yielding once per record.
std::vector<char> BuildEntries(const TLedrix& t, int32_t count);

// Sorts `count` entries in memory by key, yielding at intervals.
void SortEntries(std::vector<char>& entries, int entry_size, int32_t count);

// Writes `count` entries at index position `first`.
void WriteEntries(const TLedrix& t, int32_t first, const char* entries, int32_t count);

// Rebuilds the index of the first `count` records (built, sorted, written after the header),
// sets the index count and leaves the file as long as it was.
void RebuildIndex(TLedrix& t, int32_t count);

// Re-reads the headers under the writer's lock: the whole header and index header are taken
// from disk when their shape still matches the open table; otherwise the in-memory copies stay.
void ReloadHeaders(TLedrix& t);

// The lock every writer of a table takes first, on the table header's bytes, so that appends,
// packs, empty-outs and closes of several objects or programs follow one another.
class WriterLock {
 public:
  explicit WriterLock(const TLedrix& t);
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  ~WriterLock();

 private:
  int handle_;
  int64_t length_;
};

}  // namespace ledrix::internal

#endif
