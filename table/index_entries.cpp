// SPDX-License-Identifier: MIT
// Index entries in memory: keys of record images, the sort by key and the block transfers that
// build and rebuild an index file. The file bytes are those of building the entries one by one
// in record order and sorting them in the file; equal keys may end in any order.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "file_io.h"
#include "ledrix.h"
#include "table_internal.h"

namespace ledrix::internal {

namespace {

constexpr size_t kBlockBytes = 256 * 1024;  // records or entries moved per file call
constexpr uint32_t kComparisonsPerYield = 1u << 16;

// Offsets of the fields within a record image (the deletion flag is byte 0).
std::vector<int> FieldOffsets(const TLedrix& t) {
  std::vector<int> offsets(t.nfields);
  int at = 1;
  for (int i = 0; i < t.nfields; ++i) {
    offsets[i] = at;
    at += t.fieldlen[i];
  }
  return offsets;
}

}  // namespace

std::vector<char> BuildEntries(const TLedrix& t, int32_t count) {
  const int entry_size = EntrySize(t);
  const int key_length = KeyLength(t);
  const int record_length = RecordLength(t);
  std::vector<char> entries(static_cast<size_t>(count) * entry_size);
  if (count <= 0 || record_length <= 0) return entries;
  const std::vector<int> offsets = FieldOffsets(t);
  const int32_t per_block =
      std::max<int32_t>(1, static_cast<int32_t>(kBlockBytes / record_length));
  std::vector<uint8_t> block;
  std::vector<uint8_t> missing(static_cast<size_t>(record_length), 0);
  char key[kKeyArea];
  for (int32_t first = 0; first < count; first += per_block) {
    const int32_t n = std::min(per_block, count - first);
    const int32_t got = ReadRecords(t, first, n, block);
    for (int32_t i = 0; i < n; ++i) {
      MsgLoop();
      const uint8_t* image = i < got ? block.data() + static_cast<size_t>(i) * record_length
                                     : missing.data();
      BuildKey(KeySpec(t), t.fieldlen,
               [&](int f) { return reinterpret_cast<const char*>(image + offsets[f]); }, key);
      char* entry = entries.data() + static_cast<size_t>(first + i) * entry_size;
      uint8_t number[4];
      PutI32(number, first + i);
      std::memcpy(entry, number, 4);
      std::memcpy(entry + 4, key, static_cast<size_t>(key_length));
    }
  }
  return entries;
}

void SortEntries(std::vector<char>& entries, int entry_size, int32_t count) {
  if (count <= 1) return;
  const size_t key_length = static_cast<size_t>(entry_size - 4);
  std::vector<int32_t> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  const char* base = entries.data();
  uint32_t comparisons = 0;
  MsgLoop();
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    if (++comparisons % kComparisonsPerYield == 0) MsgLoop();
    return std::strncmp(base + static_cast<size_t>(a) * entry_size + 4,
                        base + static_cast<size_t>(b) * entry_size + 4, key_length) < 0;
  });
  std::vector<char> sorted(entries.size());
  for (size_t i = 0; i < order.size(); ++i) {
    std::memcpy(sorted.data() + i * entry_size,
                base + static_cast<size_t>(order[i]) * entry_size,
                static_cast<size_t>(entry_size));
  }
  entries.swap(sorted);
}

bool WriteEntries(const TLedrix& t, int32_t first, const char* entries, int32_t count) {
  if (count <= 0) return true;
  const size_t entry_size = static_cast<size_t>(EntrySize(t));
  const size_t total = static_cast<size_t>(count) * entry_size;
  const size_t step = std::max(entry_size, kBlockBytes / entry_size * entry_size);
  // The last block first: where the file must grow, it grows (or fails) before the entries
  // inside it change.
  const size_t last = (total - 1) / step * step;
  MsgLoop();
  if (!platform::WriteAll(t.hndx, EntryOffset(t, first) + static_cast<int64_t>(last),
                          entries + last, total - last)) {
    return false;
  }
  for (size_t done = 0; done < last; done += step) {
    MsgLoop();
    if (!platform::WriteAll(t.hndx, EntryOffset(t, first) + static_cast<int64_t>(done),
                            entries + done, std::min(step, total - done))) {
      return false;
    }
  }
  return true;
}

bool RebuildIndex(TLedrix& t, int32_t count) {
  // Keys are only built from a key list that names fields of this table: an object whose
  // fields were never read (or were damaged) has nothing to build them from.
  int key_length = 0;
  if (!ValidKeySpec(t, KeySpec(t), &key_length)) return false;
  std::vector<char> entries = BuildEntries(t, count);
  SortEntries(entries, EntrySize(t), count);
  if (!WriteEntries(t, 0, entries.data(), count)) return false;
  SetIndexCount(t, count);
  return true;
}

}  // namespace ledrix::internal
