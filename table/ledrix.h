// SPDX-License-Identifier: MIT
// Public interface of the table library LEDRIX (editions 03 and 01).
//
// A host selects the edition with LEDRIX_EDITION (3 or 1, default 3) before including this
// header and links against libLEDRIX03.so or libLEDRIX01.so accordingly. The two editions differ
// in the constructor of TLedrix, in where the DB_setup messages come from, in MyMessageBox
// (exported by edition 03 only) and in the width of date slots in flat records.
//
// Integers of the interface are 16-bit (int16_t / uint16_t); record numbers and positions are
// signed 32-bit. Texts are zero-terminated 8-bit strings in Windows code page 1252.
#ifndef LEDRIX_H
#define LEDRIX_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#ifndef LEDRIX_EDITION
#define LEDRIX_EDITION 3
#endif
#if LEDRIX_EDITION != 3 && LEDRIX_EDITION != 1
#error "LEDRIX_EDITION must be 3 or 1"
#endif

#if defined(_WIN32)
#if defined(LEDRIX_BUILD)
// The module-definition file exports exactly the table's entries, with their ordinals.
#define LEDRIX_API
#else
#define LEDRIX_API __declspec(dllimport)
#endif
#else
#define LEDRIX_API __attribute__((visibility("default")))
#endif

// ---------------------------------------------------------------------------------------------
// Module object: a name, a construction status and a string table. The host fills the string
// table of its own module with the texts it wants the libraries to show; edition 01 of the
// table library carries a module of its own with its Portuguese texts. Header-only, so that a
// host needs nothing beyond the two library headers.
// ---------------------------------------------------------------------------------------------
#if defined(_WIN32)
// The string resource `id` of a module on Windows: of `instance`, of the loaded module named
// `name` when the instance is null, else of the program. Given: buf of `size` bytes (> 0).
// Returned: the resource in code page 1252, cut to size - 1 bytes and terminated, and its
// length; -1 (buf untouched) when there is no such resource. Defined by the platform layer:
// the libraries carry it, a host that calls it links `owlhost`.
extern "C" int owl_resource_string(void* instance, const char* name, uint16_t id, char* buf,
                                   int size);
#endif

class TModule {
public:
  explicit TModule(const char* name = "", void* instance = nullptr, const char* cmdline = nullptr)
      : Status(0), name_(name ? name : ""), instance_(instance),
        cmdline_(cmdline ? cmdline : "") {}
  virtual ~TModule() = default;

  const char* GetName() const { return name_.c_str(); }
  void* GetInstance() const { return instance_; }
  const char* GetCmdLine() const { return cmdline_.c_str(); }

  // Adds or replaces string `id` of the module's string table.
  void SetString(uint16_t id, const std::string& text) { strings_[id] = text; }

  // Copies string `id` into buf (size bytes including the terminator, longer texts are cut)
  // and returns the number of characters copied; 0 when the table has no such string.
#if defined(_WIN32)
  // On Windows the module's string resources come first (those of its instance; the module of
  // its name when the instance is null; else the program), then the table.
  int LoadString(uint16_t id, char* buf, int size) const {
    if (buf == nullptr || size <= 0) return 0;
    const int n = owl_resource_string(GetInstance(), GetName(), id, buf, size);
    return n >= 0 ? n : LoadTableString(id, buf, size);
  }
  int LoadTableString(uint16_t id, char* buf, int size) const {
#else
  int LoadString(uint16_t id, char* buf, int size) const {
#endif
    if (buf == nullptr || size <= 0) return 0;
    auto it = strings_.find(id);
    if (it == strings_.end()) {
      buf[0] = '\0';
      return 0;
    }
    size_t n = it->second.size();
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    std::memcpy(buf, it->second.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
  }

  // Zero when the module was constructed successfully.
  int16_t Status;

private:
  std::string name_;
  void* instance_;
  std::string cmdline_;
  std::map<uint16_t, std::string> strings_;
};

// ---------------------------------------------------------------------------------------------
// Field descriptor: 32 bytes, identical to the descriptor in the table file.
// ---------------------------------------------------------------------------------------------
#pragma pack(push, 1)
struct FIELD {
  char name[11];      // field name, zero-padded
  char type;          // type letter; 'D' is a date (YYYYMMDD), everything else plain text
  char reserved1[4];  // copied as given
  uint8_t length;     // field length in characters, 1..255
  uint8_t decimals;   // copied as given, not used
  char reserved2[14]; // copied as given
};

// Current index entry: record number and a key area of 100 characters.
struct NDXENTRY {
  int32_t recno;
  char key[100];
};
#pragma pack(pop)
static_assert(sizeof(FIELD) == 32, "FIELD is 32 bytes");
static_assert(offsetof(FIELD, type) == 11 && offsetof(FIELD, length) == 16 &&
                  offsetof(FIELD, decimals) == 17 && offsetof(FIELD, reserved2) == 18,
              "FIELD layout");
static_assert(sizeof(NDXENTRY) == 104, "NDXENTRY is 104 bytes");

// ---------------------------------------------------------------------------------------------
// The table object: a dBase III table file with an optional index file of the library's own
// flat sorted format.
//
// Status codes of the 16-bit results: 0 success; -1 a file could not be opened, created, read
// or written (errno then holds the system's reason: ENOSPC a full disk, EFBIG a file-size
// limit, EACCES or EROFS a table that may only be read, ...); -2 not a table the library can
// work on (wrong version, damaged header, a record count larger than the file, an index that
// does not fit the table or was left incomplete by a writer that stopped).
// Every call that changes a file either completes or reports -1 and leaves the table and its
// index as they were before it (for the record operations: the same records and counts).
// Records are written before the count that makes them visible, so that a program stopped at
// any instant leaves a table that opens with every record it held before the call; an index
// that such a stop left incomplete is marked so and refused (-2) until rebuilt (DB_setup
// rebuilds it).
//
// Durability. A call that reports success has its work on the device (not only in the
// system's cache) before it returns, so that a power cut or a crash of the system after it
// keeps it; a cut in the middle leaves the table as before the call or as after it (an index
// marked incomplete or stale, which DB_setup rebuilds). Each step that a later step relies on
// is synced (platform file seam) before that step is written:
//   DB_append, DB_append_records: the records (and the index's new slots and its busy mark)
//     beyond the counts; sync; the moved index entries; sync; the index header (count, mark
//     cleared) and the table header (count); sync. Once per call, whatever the record count.
//   DB_write, DB_delete, DB_recall, DB_saveheader: the write; sync. (A record rewritten in
//     place may be torn at a 512-byte boundary by a cut in the middle of the call.)
//   DB_pack: the kept records copied beyond the count; sync; the marker; sync; the copy back;
//     sync; the count with the marker cleared; sync; the file shortened; then the index as in
//     DB_reindex, shortened; sync.
//   DB_reindex, DB_creat_index: the busy mark; sync; the entries; sync; the mark cleared;
//     sync (a new index file: its folder synced too).
//   DB_zap: the table's count 0; sync; the index's; the files shortened; sync.
//   DB_creat, DB_setup creating a table: the header in the file; sync; the name; the folder
//     synced (DB_setup: the index's header synced, then the names, before another opener can
//     get in).
//   DB_close: the headers it writes; sync.
// What a host may relax: DB_relax_sync (bulk_append.h) lets one object's record writes skip
// their syncs, for bulk work whose caller accepts losing it to a power cut; off by default.
// Record numbers and positions are 0-based signed 32-bit values. "Yields" means that the call
// runs MsgLoop (the calling program's message pump) inside its loop.
// ---------------------------------------------------------------------------------------------
class LEDRIX_API TLedrix {
public:
  // Clears every member; edition 03 keeps `module` (where DB_setup's texts come from).
#if LEDRIX_EDITION == 3
  TLedrix(TModule* module);
#else
  TLedrix();
#endif
  // DB_close().
  ~TLedrix();

  // ---- Table files ----

  // Opens `table` (a path below 80 characters) and, with a non-empty `index`, its index file.
  // The files are opened for reading; the first call that writes one reopens it for writing
  // (where the system refuses that, the call fails with -1, errno EACCES or EROFS), so that a
  // table only read is never open for writing. A pack that another program left half done is
  // finished first (when the table may be written). Closes an open table first.
  // Reads: the headers, under the writers' lock; record 0 (index entry 0) into the buffers.
  // Returns 0; -1 a file cannot be opened; -2 not a usable table or index. On failure the
  // object is left closed.
  int16_t DB_use(char* table, char* index);
  // Creates (truncating an existing file) an empty table of the fields of `fields` (ended by
  // an element whose first byte is 0x0D; at most 127 fields, record at most 256 bytes) and
  // opens it without index. Returns as DB_use, or -1 (bad field list, create or write failed;
  // no file is left behind then).
  int16_t DB_creat(char* table, FIELD* fields);
  // Closes table and index. When this object changed them, stamps today's date and writes both
  // headers first (counts re-read under the writers' lock; a header on disk that no longer fits
  // the table is left as it is). Returns 0; -1 when nothing was open or the headers could not
  // be written (the files are closed in both cases).
  int16_t DB_close();
  // Writes the in-memory headers (index header, then table header). 0, or -1 (errno).
  int16_t DB_saveheader();
  // Re-reads both headers (counts written by other objects or programs). A header on disk
  // that no longer fits the open table or its file's size is not taken: the in-memory counts
  // stay, cut to what the files hold.
  void DB_loadheader();
  // Reads record `recno` into the field buffers and `deleted`; beyond the file, nothing.
  void DB_read();
  // Writes the field buffers and `deleted` as record `recno` (header untouched). 0, or -1
  // (nothing open, or the write failed: errno; the record may then be partly written only if
  // the device failed in the middle of it; EINVAL for a record beyond the end of a file that
  // another program shortened, whose count is then cut to what the file holds).
  int16_t DB_write();

  // ---- Records ----

  // The record count, after DB_loadheader.
  int32_t DB_reccount();
  // The current position: `recno`, or with an index `ndxpos` (key order).
  int32_t DB_recno();
  // `deleted` of the current record: 1 or 0.
  int16_t DB_deleted();
  // Set / clear the deletion mark, then DB_write; its result.
  int16_t DB_delete();
  int16_t DB_recall();
  // 1 at position 0 / at position count - 1, else 0.
  int16_t DB_bof();
  int16_t DB_eof();
  // Moves to position n (0 <= n < count, else nothing) and reads the record.
  void DB_goto(int32_t n);
  // DB_goto(current position + k).
  void DB_skip(int32_t k);
  // Adds the field buffers as a new last record (and its entry to the index, yielding while
  // entries move); the new record becomes current. Under the writers' lock, so that objects and
  // programs appending to one table never share a slot. 0; -1 (errno; nothing added, counts,
  // files and position as before); -2 (the header on disk is damaged; nothing written).
  int16_t DB_append();
  // Removes the records marked deleted, keeping the others in order; rebuilds the index;
  // shortens the files; goes to position 0. Yields once per record. The kept records are first
  // copied beyond the count and then back, with a marker in the header, so that no stop loses or
  // doubles a record and programs that hold the table open go on using it. 0; -1 (errno; when
  // the copy could not be made nothing changed); -2 (damaged header on disk).
  int16_t DB_pack();
  // Removes all records (index emptied too). 0; -1 (errno) or -2 (damaged header on disk).
  int16_t DB_zap();

  // ---- Index files ----

  // Builds a new index at `path` on the key fields `keyspec` (1-based field numbers ended by a
  // zero, 1 to 5 of them, key below 100 characters) for the open table, and attaches it; an
  // existing file there is replaced. Yields once per record. An empty `keyspec` does nothing
  // and returns 0. Returns 0; -1 (bad key or path, no table, create or write failed: nothing is
  // attached and no file is left).
  int16_t DB_creat_index(char* path, char* keyspec);
  // Builds the key of the field buffers into `entry.key` and `curkey`.
  void make_index();
  // Reads index entry n (0 <= n < entry count) into `entry` and `curkey`, sets `ndxpos` = n;
  // returns its record number (`recno` unchanged when n is out of range).
  int32_t DB_read_index(int32_t n);
  // The key of index entry n, in a buffer shared by every object (valid until the next call).
  char* get_index(int32_t n);
  // Exchanges index entries a and b in the file.
  void swap_index(int32_t a, int32_t b);
  // Sorts index entries lo..hi in the file by key (yields).
  void DB_index(int32_t lo, int32_t hi);
  // Goes to the first entry in key order whose key begins with `key` (accents folded, at most
  // 100 characters compared); DB_found() tells whether one was. Yields once per entry read.
  void DB_seek(char* key);
  // 1 when the last DB_seek found its key, else 0.
  int16_t DB_found();
  // Rebuilds the attached index from the table (yields), goes to position 0. 1 when no index
  // is attached; 0; -1 (errno; the index is as before); -2 (damaged header on disk).
  int16_t DB_reindex();
  // Opens `table` with `index`, creating what is missing: a new table is created together with
  // its index, both or neither, and when several programs create one table at once one of them
  // creates it and the others open it. An index that is missing, stale or incomplete is rebuilt.
  // Failures are shown to the user in a message box; returns 1 when the table is open
  // (with its index when `keyspec` is not empty), else 0.
  int16_t DB_setup(char* table, char* index, FIELD* fields, char* keyspec);

  // ---- Record conversion ----

  // Copies the field buffers into the flat record at dst (each field at its width and a zero;
  // dates in the library's date order). Nothing without an open table.
  void DB_DBFtoC(char* dst);
  // Copies the flat record at src into the field buffers (blank-padded); does not write.
  void DB_CtoDBF(char* src);

  // Data members, in the order of the object's layout.
  NDXENTRY entry;          // current index entry; also the work area for building keys
  char dbfname[80];        // path of the open table
  char ndxname[80];        // path of the attached index; empty when none
  uint8_t isopen;          // 1 while a table is open
  uint8_t nfields;         // number of fields, at most 127
  int16_t hdbf;            // table file handle
  int16_t hndx;            // index file handle
  int32_t recno;           // current record number, 0-based
  int32_t ndxpos;          // current position in index order, 0-based
  uint8_t header[4128];    // table header: 32 bytes and 128 descriptor slots
  uint8_t ndxheader[16];   // index header
  char* fieldbuf[128];     // per-field text buffers (length + 2 bytes)
  int16_t fieldlen[128];   // field lengths
  uint8_t deleted;         // deletion flag of the current record
  uint8_t found;           // result of the last DB_seek
  char curkey[100];        // key of the last built or read index entry
#if LEDRIX_EDITION == 3
  TModule* module;         // where the DB_setup messages are loaded from
#endif
};

// ---------------------------------------------------------------------------------------------
// Plain functions (undecorated names).
// ---------------------------------------------------------------------------------------------
extern "C" {
// The library's exit procedure: does nothing, returns 1.
#if defined(_WIN32) && defined(ORBEXA_BUILD)
// Inside the calculation library WEP is that library's own exit procedure, not this import.
int16_t WEP(int16_t parameter);
#else
LEDRIX_API int16_t WEP(int16_t parameter);
#endif

// Date format of the whole library (shared by every caller): 0 month-day-year, 1 day-month-
// year, 2 year-month-day; 1 until start-up reads WIN.INI [intl] iDate. setdf sets it (any
// value is kept; values other than 0..2 make the date functions do nothing) and returns it;
// getdf returns it.
LEDRIX_API int16_t setdf(int16_t format);
LEDRIX_API int16_t getdf(void);

// Dates as (day, month, year), year of four digits, in texts ordered by the date format.
// fstod reads "DD?MM?YYYY" (any one separator character between the parts), stod 8 digits;
// both write only the numbers they convert and return their count (3 on success). dtofs writes
// 10 characters with '/' separators, dtos 8 digits, into `buffer` (11 / 9 bytes with the
// terminator; never more), and return the characters written; a date whose numbers do not fit
// those places (a year beyond four digits, such as 32767) is not cut to another date: the
// text is left empty and 0 returned (errno EINVAL). With a date format outside 0..2 each
// touches nothing and returns the format. A null pointer is refused as the table calls refuse
// it: -1, errno EINVAL, nothing touched.
LEDRIX_API int16_t fstod(char* text, int16_t* day, int16_t* month, int16_t* year);
LEDRIX_API int16_t stod(char* text, int16_t* day, int16_t* month, int16_t* year);
LEDRIX_API int16_t dtofs(char* buffer, int16_t day, int16_t month, int16_t year);
LEDRIX_API int16_t dtos(char* buffer, int16_t day, int16_t month, int16_t year);
// Pads `text` (width + 1 bytes) with blanks from its first zero byte to `width` characters and
// terminates it there (a longer text is cut). A null `text` is refused (nothing, errno EINVAL).
LEDRIX_API void strsetsz(char* text, int16_t width);
// 1 when `text` is empty or only blanks, else 0; -1 (errno EINVAL) for a null `text`.
LEDRIX_API int16_t strblank(char* text);
// Fixed-position conversions between the texts a user sees and those a field stores; `dst` is
// always terminated, an empty `src` gives an empty `dst`, nothing else is checked:
// DD/MM/YYYY <-> DDMMYYYY (dst 9 / 11 bytes), HH:MM:SS <-> HHMMSS (7 / 9 bytes),
// (AAA)BBB-CCCC <-> AAABBBCCCC (11 / 14 bytes). A null `src` or `dst` is refused: nothing is
// written (errno EINVAL).
LEDRIX_API void pack_date(char* src, char* dst);
LEDRIX_API void unpack_date(char* src, char* dst);
LEDRIX_API void pack_time(char* src, char* dst);
LEDRIX_API void unpack_time(char* src, char* dst);
LEDRIX_API void pack_phone(char* src, char* dst);
LEDRIX_API void unpack_phone(char* src, char* dst);
// Folds the accented letters of code page 1252 in `text` to plain ones, in place, up to its
// terminator (case kept; letters without a plain form, such as N with tilde, stay). A null
// `text` is refused (nothing, errno EINVAL).
LEDRIX_API void packaccent(char* text);

#if LEDRIX_EDITION == 3
// Loads texts `text_id` and `caption_id` from `module` and shows a message box with them
// (`style` as the Windows message box takes it); returns the button pressed.
LEDRIX_API int16_t MyMessageBox(void* owner, uint16_t text_id, uint16_t caption_id,
                                uint16_t style, TModule* module);
#endif

// Lets the calling program process the messages already waiting for it, then returns at once.
// Returns 0 when the program has no message pump.
LEDRIX_API int16_t MsgLoop(void);
}

#endif  // LEDRIX_H
