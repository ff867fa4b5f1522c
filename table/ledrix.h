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
  // its name when the instance is null; else the program), then the table. Defined by the
  // platform layer: the libraries carry it, a host that calls it links `owlhost`.
  int LoadString(uint16_t id, char* buf, int size) const;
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
// ---------------------------------------------------------------------------------------------
class LEDRIX_API TLedrix {
public:
#if LEDRIX_EDITION == 3
  TLedrix(TModule* module);
#else
  TLedrix();
#endif
  ~TLedrix();

  // Table files
  int16_t DB_use(char* table, char* index);
  int16_t DB_creat(char* table, FIELD* fields);
  int16_t DB_close();
  void DB_saveheader();
  void DB_loadheader();
  void DB_read();
  void DB_write();

  // Records
  int32_t DB_reccount();
  int32_t DB_recno();
  int16_t DB_deleted();
  void DB_delete();
  void DB_recall();
  int16_t DB_bof();
  int16_t DB_eof();
  void DB_goto(int32_t n);
  void DB_skip(int32_t k);
  void DB_append();
  void DB_pack();
  int16_t DB_zap();

  // Index files
  int16_t DB_creat_index(char* path, char* keyspec);
  void make_index();
  int32_t DB_read_index(int32_t n);
  char* get_index(int32_t n);
  void swap_index(int32_t a, int32_t b);
  void DB_index(int32_t lo, int32_t hi);
  void DB_seek(char* key);
  int16_t DB_found();
  int16_t DB_reindex();
  int16_t DB_setup(char* table, char* index, FIELD* fields, char* keyspec);

  // Record conversion
  void DB_DBFtoC(char* dst);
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
#if defined(_WIN32) && defined(ORBEXA_BUILD)
// Inside the calculation library WEP is that library's own exit procedure, not this import.
int16_t WEP(int16_t parameter);
#else
LEDRIX_API int16_t WEP(int16_t parameter);
#endif

// Date format of the whole library: 0 month-day-year, 1 day-month-year, 2 year-month-day.
LEDRIX_API int16_t setdf(int16_t format);
LEDRIX_API int16_t getdf(void);

LEDRIX_API int16_t fstod(char* text, int16_t* day, int16_t* month, int16_t* year);
LEDRIX_API int16_t stod(char* text, int16_t* day, int16_t* month, int16_t* year);
LEDRIX_API int16_t dtofs(char* buffer, int16_t day, int16_t month, int16_t year);
LEDRIX_API int16_t dtos(char* buffer, int16_t day, int16_t month, int16_t year);
LEDRIX_API void strsetsz(char* text, int16_t width);
LEDRIX_API int16_t strblank(char* text);
LEDRIX_API void pack_date(char* src, char* dst);
LEDRIX_API void unpack_date(char* src, char* dst);
LEDRIX_API void pack_time(char* src, char* dst);
LEDRIX_API void unpack_time(char* src, char* dst);
LEDRIX_API void pack_phone(char* src, char* dst);
LEDRIX_API void unpack_phone(char* src, char* dst);
LEDRIX_API void packaccent(char* text);

#if LEDRIX_EDITION == 3
// Loads texts `text_id` and `caption_id` from `module` and shows a message box with them.
LEDRIX_API int16_t MyMessageBox(void* owner, uint16_t text_id, uint16_t caption_id,
                                uint16_t style, TModule* module);
#endif

// Lets the calling program process the messages already waiting for it, then returns at once.
// Returns 0 when the program has no message pump.
LEDRIX_API int16_t MsgLoop(void);
}

#endif  // LEDRIX_H
