// SPDX-License-Identifier: MIT
// Small services of the table operations: paths, the date stamp, the per-object change mark,
// the record transfers in blocks, the header writes and re-reads, and the writers' lock.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "file_io.h"
#include "table_internal.h"

namespace ledrix::internal {

namespace {

SpinLock changed_busy;
std::unordered_map<const TLedrix*, uint8_t>& ChangedObjects() {
  static auto* objects = new std::unordered_map<const TLedrix*, uint8_t>;
  return *objects;
}

}  // namespace

bool CopyPath(char* dst, const char* src) {
  const size_t n = src != nullptr ? strnlen(src, kPathSize) : 0;
  if (src == nullptr || n >= kPathSize) {
    dst[0] = '\0';
    return false;
  }
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, kPathSize - n);
  return true;
}

void StampToday(uint8_t* date) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  date[0] = static_cast<uint8_t>(local.tm_year);  // years since 1900, modulo 256
  date[1] = static_cast<uint8_t>(local.tm_mon + 1);
  date[2] = static_cast<uint8_t>(local.tm_mday);
}

void MarkChanged(const TLedrix& t, uint8_t what) {
  SpinGuard guard(changed_busy);
  ChangedObjects()[&t] |= what;
}

uint8_t ChangesOf(const TLedrix& t) {
  SpinGuard guard(changed_busy);
  auto it = ChangedObjects().find(&t);
  return it == ChangedObjects().end() ? 0 : it->second;
}

void ForgetIndexChanges(const TLedrix& t) {
  SpinGuard guard(changed_busy);
  auto it = ChangedObjects().find(&t);
  if (it != ChangedObjects().end()) it->second &= static_cast<uint8_t>(~kIndexChanged);
}

void ForgetObject(const TLedrix& t) {
  SpinGuard guard(changed_busy);
  ChangedObjects().erase(&t);
}

int32_t ReadRecords(const TLedrix& t, int32_t first, int32_t count,
                    std::vector<uint8_t>& buffer) {
  const size_t length = static_cast<size_t>(RecordLength(t));
  buffer.resize(static_cast<size_t>(count) * length);
  if (count <= 0 || length == 0) return 0;
  const size_t got = platform::ReadAt(t.hdbf, RecordOffset(t, first), buffer.data(),
                                      buffer.size());
  return static_cast<int32_t>(got / length);
}

bool WriteIndexHeader(TLedrix& t, uint8_t state) {
  t.ndxheader[0] = state;
  return platform::WriteAll(t.hndx, 0, t.ndxheader, sizeof t.ndxheader);
}

bool WriteTableHeader(TLedrix& t) {
  return platform::WriteAll(t.hdbf, 0, t.header, static_cast<size_t>(HeaderLength(t)));
}

bool ReloadHeaders(TLedrix& t, bool always_check) {
  bool sound = true;
  if (HasIndex(t)) {
    uint8_t ndx[kIndexHeader] = {};
    const bool read = platform::ReadAt(t.hndx, 0, ndx, sizeof ndx) == sizeof ndx;
    // For a reader, a header as this object last saw it was checked then; only a changed one
    // is checked against the file's size again.
    // Its count is still held against the file's size: another program may have cut it.
    const bool same = !always_check && read && std::memcmp(ndx, t.ndxheader, sizeof ndx) == 0;
    const int64_t size = platform::FileSize(t.hndx);
    const int32_t count = GetI32(ndx + 4);
    if ((same || (read && GetU16(ndx + 8) == EntrySize(t) &&
                  std::memcmp(ndx + 10, KeySpec(t), 6) == 0)) &&
        count >= 0 && size >= EntryOffset(t, count)) {
      std::memcpy(t.ndxheader, ndx, sizeof ndx);
    } else {
      sound = false;
      const int64_t file = platform::FileSize(t.hndx);
      const int64_t held = file > kIndexHeader ? (file - kIndexHeader) / EntrySize(t) : 0;
      if (IndexCount(t) > held) SetIndexCount(t, static_cast<int32_t>(held));
    }
  }
  const int length = HeaderLength(t);
  uint8_t header[kHeaderSize];
  const size_t read = platform::ReadAt(t.hdbf, 0, header, static_cast<size_t>(length));
  const bool same = !always_check && read == static_cast<size_t>(length) &&
                    std::memcmp(header, t.header, static_cast<size_t>(length)) == 0;
  const int64_t size = platform::FileSize(t.hdbf);
  TableShape shape;
  if ((same ||
       (read == static_cast<size_t>(length) && std::memcmp(header + 8, t.header + 8, 4) == 0 &&
        std::memcmp(header + 32, t.header + 32, static_cast<size_t>(length - 32)) == 0)) &&
      CheckTableHeader(header, read, size, &shape) == TableState::kSound) {
    std::memcpy(t.header, header, static_cast<size_t>(length));
  } else {
    sound = false;
    const int64_t file = platform::FileSize(t.hdbf);
    const int64_t held = file > length ? (file - length) / RecordLength(t) : 0;
    if (RecordCount(t) > held) SetRecordCount(t, static_cast<int32_t>(held));
  }
  return sound;
}

bool FinishPack(int file, uint8_t* header) {
  const PackMarker m = GetPackMarker(header);
  const int header_length = HeaderLengthOf(header);
  const int64_t record_length = RecordLengthOf(header);
  const int64_t size = platform::FileSize(file);
  // The marker is only believed when it describes a copy within the file.
  if (!PackMarkerFits(header, size)) {
    errno = EINVAL;
    return false;
  }
  constexpr int64_t kBlockBytes = 64 * 1024;
  const int64_t per_block = std::max<int64_t>(1, kBlockBytes / record_length);
  std::vector<uint8_t> block;
  for (int64_t done = 0; done < m.count; done += per_block) {
    const int64_t n = std::min<int64_t>(per_block, m.count - done);
    block.resize(static_cast<size_t>(n * record_length));
    if (platform::ReadAt(file, header_length + (m.tail + done) * record_length, block.data(),
                         block.size()) != block.size()) {
      errno = EIO;
      return false;
    }
    if (!platform::WriteAll(file, header_length + (m.from + done) * record_length,
                            block.data(), block.size())) {
      return false;
    }
  }
  // The records are in place on the device before the header that counts them drops the
  // marker (which would let the tail go), and that header before the tail is cut.
  if (!platform::SyncFile(file)) return false;
  const int32_t kept = m.from + m.count;
  uint8_t updated[kHeaderSize];
  std::memcpy(updated, header, static_cast<size_t>(header_length));
  PutI32(updated + 4, kept);
  ClearPackMarker(updated);
  if (!platform::WriteAll(file, 0, updated, static_cast<size_t>(header_length)) ||
      !platform::SyncFile(file)) {
    return false;
  }
  std::memcpy(header, updated, static_cast<size_t>(header_length));
  // What lies beyond the kept records is the tail copy; a failure to cut it loses nothing.
  if (platform::SetFileSize(file, header_length + kept * record_length) == 0) {
    platform::SyncFile(file);
  }
  return true;
}

WriterLock::WriterLock(const TLedrix& t) : handle_(t.hdbf), length_(32) {
  platform::LockRange(handle_, 0, length_);
}

WriterLock::~WriterLock() { platform::UnlockRange(handle_, 0, length_); }

bool MakeWritable(TLedrix& t, bool table, bool index) {
  if (table && !platform::ReopenForWriting(t.hdbf)) return false;
  return !(index && HasIndex(t)) || platform::ReopenForWriting(t.hndx);
}

void TryWritableTable(TLedrix& t) {
  ErrnoKeeper keep;
  platform::ReopenForWriting(t.hdbf);
}

int16_t PrepareWrite(TLedrix& t, bool writes_table) {
  if (writes_table && platform::IsReadOnly(t.hdbf)) {
    // Writing was refused when the table was opened: the write fails for that reason.
    if (!platform::WriteAll(t.hdbf, 0, t.header, 1)) return -1;
  }
  bool sound = ReloadHeaders(t, true);
  if (HasPackMarker(t.header) && platform::IsReadOnly(t.hdbf)) {
    // A writer of the index alone found another program's pack half done: the table is
    // reopened for writing (which drops the lock a moment) and looked at again.
    if (!MakeWritable(t, true, true)) return -1;
    platform::LockRange(t.hdbf, 0, 32);
    sound = ReloadHeaders(t, true);
  }
  if (HasPackMarker(t.header)) {
    if (!MakeWritable(t, true, true) || !FinishPack(t.hdbf, t.header)) return -1;
    MarkChanged(t);
    if (HasIndex(t)) {
      // The entries still point at the records before the pack: rebuilt within the file.
      const int32_t kept = RecordCount(t);
      if (!RebuildIndexDurably(t, kept)) return -1;
      platform::SetFileSize(t.hndx, EntryOffset(t, kept));
    }
  }
  return sound ? 0 : -2;
}

}  // namespace ledrix::internal
