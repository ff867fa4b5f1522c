// Finding a key: the first entry in key order whose key begins with the given text.
#include <cstring>

#include "file_io.h"
#include "table_internal.h"

using namespace ledrix::internal;

namespace {

// Reads the key of entry n, terminated after the key length, into key[101].
void ReadKey(const TLedrix& t, int32_t n, char* key) {
  char image[4 + kKeyArea + 1] = {};
  platform::ReadAt(t.hndx, EntryOffset(t, n), image, static_cast<size_t>(EntrySize(t)));
  std::memcpy(key, image + 4, kKeyArea + 1);
}

}  // namespace

void TLedrix::DB_seek(char* key) {
  found = 0;
  if (!isopen || !HasIndex(*this) || key == nullptr) return;
  DB_loadheader();
  const int32_t n = RecordCount(*this);
  if (n <= 0) return;
  int32_t step = static_cast<int32_t>((static_cast<int64_t>(n) + 1) / 2);
  int32_t pos = step;  // counts from 1

  char wanted[kKeyArea + 1] = {};
  std::strncpy(wanted, key, kKeyArea);
  packaccent(wanted);
  const size_t length = std::strlen(wanted);

  char other[kKeyArea + 1];
  int tries = 0;
  for (;;) {
    MsgLoop();
    ReadKey(*this, pos - 1, other);
    const int c = std::strncmp(wanted, other, length);
    if (c == 0) break;
    if (step == 1) {
      if (++tries == 2) return;
    }
    step = (step + 1) / 2;
    if (c > 0) {
      pos = pos > n - step ? n : pos + step;
    } else {
      pos = pos - step < 1 ? 1 : pos - step;
    }
  }
  found = 1;
  while (pos > 1) {
    ReadKey(*this, pos - 2, other);
    if (std::strncmp(wanted, other, length) != 0) break;
    --pos;
  }
  DB_goto(pos - 1);
}

int16_t TLedrix::DB_found() { return found; }
