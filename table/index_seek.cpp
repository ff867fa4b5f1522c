// SPDX-License-Identifier: MIT
// Finding a key: the first entry in key order whose key begins with the given text.
#include <algorithm>
#include <cstring>
#include <vector>

#include "file_io.h"
#include "file_map.h"
#include "table_internal.h"

using namespace ledrix::internal;

namespace {

// Entries read during one seek, a window of the file at a time: from a mapped file one entry
// (a copy), else a block of them (the last steps of the search and the walk back over equal
// keys fall into blocks already read).
class EntryWindow {
 public:
  explicit EntryWindow(const TLedrix& t)
      : t_(t), entry_size_(EntrySize(t)),
        per_window_(platform::IsMapped(t.hndx)
                        ? 1
                        : std::max<int32_t>(1, static_cast<int32_t>(kWindowBytes / entry_size_))) {}

  // The image of entry n (entry size bytes), zeros where the file has none.
  const char* Entry(int32_t n) {
    if (n < first_ || n >= first_ + per_window_ || bytes_.empty()) {
      first_ = n / per_window_ * per_window_;
      bytes_.assign(static_cast<size_t>(per_window_) * entry_size_, 0);
      platform::ReadAt(t_.hndx, EntryOffset(t_, first_), bytes_.data(), bytes_.size());
    }
    return bytes_.data() + static_cast<size_t>(n - first_) * entry_size_;
  }

  // The key of entry n, terminated after the key length, in key[101].
  void Key(int32_t n, char* key) {
    const size_t key_length = static_cast<size_t>(entry_size_ - 4);
    std::memcpy(key, Entry(n) + 4, key_length);
    key[key_length] = '\0';
  }

 private:
  static constexpr size_t kWindowBytes = 4096;
  const TLedrix& t_;
  const int entry_size_;
  const int32_t per_window_;
  int32_t first_ = 0;
  std::vector<char> bytes_;
};

}  // namespace

void TLedrix::DB_seek(char* key) {
  found = 0;
  if (!isopen || !HasIndex(*this) || key == nullptr) return;
  ReloadHeaders(*this);
  const int32_t n = RecordCount(*this);
  if (n <= 0) return;
  int32_t step = static_cast<int32_t>((static_cast<int64_t>(n) + 1) / 2);
  int32_t pos = step;  // counts from 1

  char wanted[kKeyArea + 1] = {};
  std::strncpy(wanted, key, kKeyArea);
  packaccent(wanted);
  const size_t length = std::strlen(wanted);

  EntryWindow entries(*this);
  char other[kKeyArea + 1];
  int tries = 0;
  for (;;) {
    MsgLoop();
    entries.Key(pos - 1, other);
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
    entries.Key(pos - 2, other);
    if (std::strncmp(wanted, other, length) != 0) break;
    --pos;
  }
  // Goes to entry pos - 1 as DB_goto does, from the entry already read.
  const int32_t target = pos - 1;
  if (target < IndexCount(*this)) {
    const char* image = entries.Entry(target);
    std::memset(entry.key, 0, sizeof entry.key);
    entry.recno = GetI32(reinterpret_cast<const uint8_t*>(image));
    std::memcpy(entry.key, image + 4, static_cast<size_t>(KeyLength(*this)));
    ndxpos = target;
    std::memcpy(curkey, entry.key, sizeof curkey);
    recno = entry.recno;
  }
  DB_read();
}

int16_t TLedrix::DB_found() { return found; }
