// SPDX-License-Identifier: MIT
// Many records appended in one call; see bulk_append.h.
//
// The order of the writes is that of a single append, done once for all the records: the
// record images beyond the count, then the index (its new tail beyond its count, the busy mark,
// the moved entries, the count with the mark cleared), then the table's count. Where a single
// append moves the entries after the new key up by one, here the new keys are sorted, merged
// with the old entries and the entries from the first one that changes on are written once,
// a block at a time as the merge makes them (the merge runs once for the positions, once for
// the new tail and once for the entries that move).
#include "bulk_append.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "file_io.h"
#include "table_internal.h"

using namespace ledrix::internal;

namespace {

constexpr size_t kRecordBlockBytes = 4 << 20;  // record images per write
constexpr uint32_t kComparisonsPerYield = 1u << 16;

// What the call changes in the object, put back when it fails.
class ObjectState {
 public:
  explicit ObjectState(const TLedrix& t)
      : recno_(t.recno), ndxpos_(t.ndxpos), deleted_(t.deleted), entry_(t.entry) {
    std::memcpy(curkey_, t.curkey, sizeof curkey_);
    for (int i = 0; i < t.nfields; ++i) {
      fields_.emplace_back(t.fieldbuf[i], t.fieldbuf[i] + t.fieldlen[i] + 2);
    }
  }
  void Restore(TLedrix& t) const {
    t.recno = recno_;
    t.ndxpos = ndxpos_;
    t.deleted = deleted_;
    t.entry = entry_;
    std::memcpy(t.curkey, curkey_, sizeof curkey_);
    for (size_t i = 0; i < fields_.size(); ++i) {
      std::memcpy(t.fieldbuf[i], fields_[i].data(), fields_[i].size());
    }
  }

 private:
  int32_t recno_, ndxpos_;
  uint8_t deleted_;
  NDXENTRY entry_;
  char curkey_[sizeof TLedrix::curkey];
  std::vector<std::vector<char>> fields_;
};

// Entries of the merged index written per write.
constexpr size_t kMergedBlockBytes = 1 << 20;

// The index after the new entries went in as single appends would put them: `first_changed` is
// the first position that differs from the old index and `last_position` the position of the
// last new entry. Either the new entries sorted (`fresh`, in key order, equal keys in the order
// given), to be merged with the old ones as they are written, or (`merged`) the whole index.
struct MergedIndex {
  int32_t first_changed = 0;
  int32_t last_position = 0;
  bool streamed = false;
  std::vector<char> fresh;
  std::vector<char> merged;
};

// Whether the old entries are in ascending key order as texts (the order a sort leaves).
bool SortedAsTexts(const std::vector<char>& entries, size_t entry_size, int32_t count) {
  const size_t key_length = entry_size - 4;
  for (int32_t i = 1; i < count; ++i) {
    const char* a = entries.data() + static_cast<size_t>(i - 1) * entry_size + 4;
    if (std::strncmp(a, a + entry_size, key_length) > 0) return false;
  }
  return true;
}

// A single append places its key after the entries that the key is not below, over the key's
// own length (up to its first zero byte); in an index in key order those entries come first.
bool NotBelow(const char* key, size_t length, const char* entry_key) {
  return std::memcmp(key, entry_key, length) >= 0;
}

// Sorts the new entries in place by key, equal keys in the order given. They are ordered
// through a small array (the keys' first eight bytes as one number and where the entry is, the
// rest of the key compared only on a tie), then moved into that order along the cycles of the
// permutation, so that the sort needs 12 bytes an entry beside the entries themselves.
void SortFresh(std::vector<char>& fresh, int32_t count, size_t entry_size) {
  const size_t key_length = entry_size - 4;
  const size_t prefix_length = std::min<size_t>(8, key_length);
  auto key = [&](int32_t i) { return fresh.data() + static_cast<size_t>(i) * entry_size + 4; };
  struct Sorted {
    uint32_t high, low;  // the first eight bytes of the key
    int32_t index;
  };
  std::vector<Sorted> sorted(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(key(k));
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i) prefix = prefix << 8 | (i < prefix_length ? bytes[i] : 0);
    sorted[static_cast<size_t>(k)] = {static_cast<uint32_t>(prefix >> 32),
                                      static_cast<uint32_t>(prefix), k};
  }
  uint32_t comparisons = 0;
  std::sort(sorted.begin(), sorted.end(), [&](const Sorted& a, const Sorted& b) {
    if (++comparisons % kComparisonsPerYield == 0) MsgLoop();
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    const int c = std::memcmp(key(a.index) + prefix_length, key(b.index) + prefix_length,
                              key_length - prefix_length);
    return c != 0 ? c < 0 : a.index < b.index;
  });
  // Position k is to hold entry sorted[k].index; each cycle of that permutation is followed
  // once, the positions done marked with -1.
  std::vector<char> held(entry_size);
  for (int32_t start = 0; start < count; ++start) {
    if (sorted[static_cast<size_t>(start)].index < 0) continue;
    std::memcpy(held.data(), key(start) - 4, entry_size);
    int32_t at = start;
    for (;;) {
      const int32_t from = sorted[static_cast<size_t>(at)].index;
      sorted[static_cast<size_t>(at)].index = -1;
      if (from == start) {
        std::memcpy(key(at) - 4, held.data(), entry_size);
        break;
      }
      std::memcpy(key(at) - 4, key(from) - 4, entry_size);
      at = from;
    }
  }
}

// Keys without a zero byte inserted into entries sorted as texts: each single append lands
// just after the entries its key is not below, which keeps the entries sorted, so the result
// is the merge of the old entries with the new ones sorted (equal keys in the order given, and
// after the old ones). Visits the merged entries of positions [first, end) in order:
// visit(position, entry, is_new).
template <typename Visit>
void VisitMerged(const std::vector<char>& old, int32_t old_count, const std::vector<char>& fresh,
                 int32_t fresh_count, size_t entry_size, int32_t first, int32_t end,
                 Visit visit) {
  const size_t key_length = entry_size - 4;
  auto entry = [entry_size](const std::vector<char>& v, int32_t i) {
    return v.data() + static_cast<size_t>(i) * entry_size;
  };
  int32_t i = 0, j = 0;
  // The old entries before `first` that come before every new one are passed over at once.
  if (fresh_count > 0) {
    while (i < old_count && i < first && NotBelow(entry(fresh, 0) + 4, key_length, entry(old, i) + 4)) {
      ++i;
    }
  }
  for (int32_t at = i; at < end && (i < old_count || j < fresh_count); ++at) {
    const bool take_fresh =
        j < fresh_count &&
        (i == old_count || !NotBelow(entry(fresh, j) + 4, key_length, entry(old, i) + 4));
    const char* from = take_fresh ? entry(fresh, j++) : entry(old, i++);
    if (at >= first) visit(at, from, take_fresh);
  }
}

MergedIndex MergeSorted(const std::vector<char>& old, int32_t old_count, std::vector<char> fresh,
                        int32_t fresh_count, size_t entry_size) {
  SortFresh(fresh, fresh_count, entry_size);
  MergedIndex out;
  out.streamed = true;
  out.first_changed = -1;
  // The last entry given is the one with the largest record number.
  int32_t largest = std::numeric_limits<int32_t>::min();
  VisitMerged(old, old_count, fresh, fresh_count, entry_size, 0, old_count + fresh_count,
              [&](int32_t at, const char* e, bool is_new) {
                if (!is_new) return;
                if (out.first_changed < 0) out.first_changed = at;
                const int32_t record = GetI32(reinterpret_cast<const uint8_t*>(e));
                if (record > largest) {
                  largest = record;
                  out.last_position = at;
                }
              });
  out.fresh = std::move(fresh);
  return out;
}

// Any other index (keys with zero bytes, entries out of order): the single appends replayed
// in memory, each finding its place by the same halving as a single append (records.cpp), so
// that even an index already out of order ends as N single appends would leave it.
MergedIndex MergeOneByOne(const std::vector<char>& old, int32_t old_count,
                          const std::vector<char>& fresh, int32_t fresh_count,
                          size_t entry_size) {
  MergedIndex out;
  out.merged = old;
  out.merged.reserve(static_cast<size_t>(old_count + fresh_count) * entry_size);
  out.first_changed = old_count;
  const size_t key_length = entry_size - 4;
  for (int32_t k = 0; k < fresh_count; ++k) {
    MsgLoop();
    const char* entry = fresh.data() + static_cast<size_t>(k) * entry_size;
    const size_t length = strnlen(entry + 4, key_length);
    size_t low = 0, high = out.merged.size() / entry_size;
    while (low < high) {
      const size_t middle = low + (high - low) / 2;
      if (NotBelow(entry + 4, length, out.merged.data() + middle * entry_size + 4)) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    const size_t p = low;
    out.merged.insert(out.merged.begin() + static_cast<std::ptrdiff_t>(p * entry_size), entry,
                      entry + entry_size);
    out.first_changed = std::min(out.first_changed, static_cast<int32_t>(p));
    out.last_position = static_cast<int32_t>(p);
  }
  return out;
}

MergedIndex Merge(const std::vector<char>& old, int32_t old_count, std::vector<char> fresh,
                  int32_t fresh_count, size_t entry_size) {
  const size_t key_length = entry_size - 4;
  bool plain_keys = true;
  for (int32_t k = 0; k < fresh_count && plain_keys; ++k) {
    plain_keys = strnlen(fresh.data() + static_cast<size_t>(k) * entry_size + 4, key_length) ==
                 key_length;
  }
  if (plain_keys && SortedAsTexts(old, entry_size, old_count)) {
    return MergeSorted(old, old_count, std::move(fresh), fresh_count, entry_size);
  }
  return MergeOneByOne(old, old_count, fresh, fresh_count, entry_size);
}

// Writes the merged index's entries of positions [first, first + count), a block at a time.
// False (errno) when a write failed.
bool WriteMerged(const TLedrix& t, const MergedIndex& index, const std::vector<char>& old,
                 int32_t old_count, int32_t fresh_count, int32_t first, int32_t count) {
  const size_t entry_size = static_cast<size_t>(EntrySize(t));
  if (!index.streamed) {
    return WriteEntries(t, first, index.merged.data() + static_cast<size_t>(first) * entry_size,
                        count);
  }
  const int32_t per_block =
      std::max<int32_t>(1, static_cast<int32_t>(kMergedBlockBytes / entry_size));
  std::vector<char> block(static_cast<size_t>(std::min(per_block, std::max(count, 1))) *
                          entry_size);
  int32_t block_first = first, in_block = 0;
  bool ok = true;
  auto flush = [&] {
    if (ok && in_block > 0) ok = WriteEntries(t, block_first, block.data(), in_block);
    block_first += in_block;
    in_block = 0;
  };
  VisitMerged(old, old_count, index.fresh, fresh_count, entry_size, first, first + count,
              [&](int32_t, const char* e, bool) {
                std::memcpy(block.data() + static_cast<size_t>(in_block) * entry_size, e,
                            entry_size);
                if (++in_block == per_block) flush();
              });
  flush();
  return ok;
}

}  // namespace

extern "C" int16_t DB_append_records(TLedrix* table, const char* flat, int32_t flat_size,
                                     int32_t count) {
  if (table == nullptr || !table->isopen || count < 0 || (count > 0 && flat == nullptr) ||
      flat_size <= 0 || static_cast<size_t>(flat_size) != FlatRecordLength(*table)) {
    errno = EINVAL;
    return -1;
  }
  if (count == 0) return 0;
  TLedrix& t = *table;
  if (!MakeWritable(t, true, true)) return -1;
  WriterLock lock(t);
  if (const int16_t ready = PrepareWrite(t); ready != 0) return ready;
  const int32_t old_count = RecordCount(t);
  if (count > std::numeric_limits<int32_t>::max() - old_count) {
    errno = EFBIG;
    return -1;
  }
  const bool indexed = HasIndex(t);
  const int32_t index_count = indexed ? IndexCount(t) : 0;
  const size_t entry_size = indexed ? static_cast<size_t>(EntrySize(t)) : 0;
  const size_t record_length = static_cast<size_t>(RecordLength(t));
  std::optional<ObjectState> before;
  try {
    before.emplace(t);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return -1;
  }

  // The old entries that may move, for the merge and to put back after a failure.
  std::vector<char> old_entries;
  MergedIndex index;
  // Puts back the entries from `index.first_changed` on as they were, and the count.
  auto restore_entries = [&] {
    const bool ok =
        WriteEntries(t, index.first_changed,
                     old_entries.data() + static_cast<size_t>(index.first_changed) * entry_size,
                     index_count - index.first_changed);
    SetIndexCount(t, index_count);
    if (ok) WriteIndexHeader(t, 0);  // else the busy mark stays: the index is rebuilt
  };
  auto fail = [&] {
    ErrnoKeeper keep;
    if (indexed) platform::SetFileSize(t.hndx, EntryOffset(t, index_count));
    platform::SetFileSize(t.hdbf, RecordOffset(t, old_count));
    SetRecordCount(t, old_count);
    before->Restore(t);
    return static_cast<int16_t>(-1);
  };

  // Everything that needs memory comes before the first visible change: where memory runs out,
  // only the records beyond the count are written, and they are cut off again.
  try {
    if (indexed && index_count > 0) {
      old_entries.resize(static_cast<size_t>(index_count) * entry_size);
      const size_t got =
          platform::ReadAt(t.hndx, EntryOffset(t, 0), old_entries.data(), old_entries.size());
      std::memset(old_entries.data() + got, 0, old_entries.size() - got);  // zeros where none
    }

    // The record images beyond the count, a block at a time; the new keys beside them.
    std::vector<char> fresh(indexed ? static_cast<size_t>(count) * entry_size : 0);
    const int32_t per_block =
        std::max<int32_t>(1, static_cast<int32_t>(kRecordBlockBytes / record_length));
    std::vector<uint8_t> block;
    for (int32_t first = 0; first < count; first += per_block) {
      const int32_t n = std::min(per_block, count - first);
      block.resize(static_cast<size_t>(n) * record_length);
      for (int32_t i = 0; i < n; ++i) {
        MsgLoop();
        const int32_t k = first + i;
        t.DB_CtoDBF(const_cast<char*>(flat) + static_cast<size_t>(k) * flat_size);
        t.deleted = 0;
        StageRecord(t, block.data() + static_cast<size_t>(i) * record_length);
        if (indexed) {
          t.make_index();
          char* e = fresh.data() + static_cast<size_t>(k) * entry_size;
          PutI32(reinterpret_cast<uint8_t*>(e), old_count + k);
          std::memcpy(e + 4, t.entry.key, entry_size - 4);
        }
      }
      if (!platform::WriteAll(t.hdbf, RecordOffset(t, old_count + first), block.data(),
                              block.size())) {
        return fail();
      }
    }

    block = std::vector<uint8_t>();  // gone before the keys are sorted
    if (indexed) index = Merge(old_entries, index_count, std::move(fresh), count, entry_size);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return fail();
  }

  if (indexed) {
    // The new tail beyond the index's count first: a file that cannot grow fails here, before
    // any entry moves. While entries move, the header says so, and says it on the device
    // (with the records) before the first entry moves.
    if (!WriteMerged(t, index, old_entries, index_count, count, index_count, count) ||
        !WriteIndexHeader(t, kIndexBusy) || !SyncFiles(t, kSyncTable | kSyncIndex)) {
      return fail();
    }
    if (!WriteMerged(t, index, old_entries, index_count, count, index.first_changed,
                     index_count - index.first_changed) ||
        !SyncFiles(t, kSyncIndex)) {
      ErrnoKeeper keep;
      restore_entries();
      return fail();
    }
    SetIndexCount(t, index_count + count);
    if (!WriteIndexHeader(t, 0)) {
      ErrnoKeeper keep;
      restore_entries();
      return fail();
    }
  } else if (!SyncFiles(t, kSyncTable)) {
    return fail();
  }
  // The counts that make the records visible go last, and are on the device before success.
  SetRecordCount(t, old_count + count);
  if (!WriteTableHeader(t) || !SyncFiles(t, kSyncTable | kSyncIndex)) {
    ErrnoKeeper keep;
    SetRecordCount(t, old_count);
    WriteTableHeader(t);
    if (indexed) {
      WriteIndexHeader(t, kIndexBusy);
      restore_entries();
    }
    return fail();
  }
  MarkChanged(t);
  if (indexed) {
    t.DB_goto(index.last_position);
  } else {
    t.recno = old_count + count - 1;
  }
  return 0;
}
