// SPDX-License-Identifier: MIT
// Setting up a table with its index: create or open what is there, rebuild an index that a
// stopped writer left incomplete, and tell the user when that fails.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "file_io.h"
#include "file_map.h"
#include "frame.h"
#include "table_internal.h"

using namespace ledrix::internal;

namespace {

// Copies a key specification (up to its zero byte, at most six bytes) into key_fields[6].
void KeySpecBytes(const char* keyspec, uint8_t* key_fields) {
  std::memset(key_fields, 0, 6);
  for (int k = 0; k < 6 && keyspec[k] != '\0'; ++k) key_fields[k] = static_cast<uint8_t>(keyspec[k]);
}

// Attaches the index at `index` to the open table, under the writers' lock: the file as it is
// when it is sound; rebuilt on its own key when a writer stopped in the middle of it or its
// count is not the table's; built on `keyspec` when there is none. -1 when it cannot be built,
// -2 when the file there is not an index of this table.
int16_t AttachOrBuildIndex(TLedrix& t, const char* index, const char* keyspec) {
  TryWritableTable(t);
  WriterLock lock(t);
  if (PrepareWrite(t, false) == -1) return -1;
  uint8_t key_fields[6];
  KeySpecBytes(keyspec, key_fields);
  platform::File file(platform::OpenForUse(index));
  if (!file.IsOpen() && platform::FileExists(index)) return -2;
  if (file.IsOpen()) {
    uint8_t ndx[kIndexHeader] = {};
    const size_t got = platform::ReadAt(file.Get(), 0, ndx, sizeof ndx);
    // An empty file is an index whose creation stopped before its header (written in one
    // piece) was there; a file cut inside the header is no index of ours.
    IndexState state = IndexState::kShort;
    if (got == 0 && platform::FileSize(file.Get()) == 0) {
      std::memcpy(ndx + 10, key_fields, 6);
    } else {
      state = IndexHeaderState(t, ndx, platform::FileSize(file.Get()));
    }
    switch (state) {
      case IndexState::kSound:
        std::memcpy(t.ndxheader, ndx, sizeof ndx);
        t.hndx = static_cast<int16_t>(file.Release());
        platform::MapForReading(t.hndx);
        CopyPath(t.ndxname, index);
        t.ndxpos = 0;
        t.recno = t.DB_read_index(0);
        t.DB_read();
        return 0;
      case IndexState::kForeign:
        return -2;
      case IndexState::kStale:
      case IndexState::kShort:
        std::memcpy(key_fields, ndx + 10, 6);
        break;
    }
    file.Reset();
  } else if (keyspec[0] == '\0') {
    return 0;
  }
  return BuildIndexFile(t, index, key_fields);
}

// Creates a new table with its index as one step: the table is written under a name of its
// own and locked, and only then given its name (which fails when another program was quicker);
// the index of the empty table is written while the lock keeps every other opener waiting.
// When the index cannot be written, the table goes again. 1 created (not yet open), 0 the
// table exists, -1 failed (errno).
int CreateTableWithIndex(const char* table, const char* index, FIELD* fields,
                         const char* keyspec) {
  uint8_t image[kHeaderSize];
  const int length = TableHeaderImage(fields, image);
  if (length < 0) {
    errno = EINVAL;
    return -1;
  }
  uint8_t key_fields[6];
  KeySpecBytes(keyspec, key_fields);
  uint8_t ndx[kIndexHeader] = {};
  if (keyspec[0] != '\0' && index[0] != '\0') {
    int16_t widths[kMaxFields] = {};
    TableShape shape;
    CheckTableHeader(image, static_cast<size_t>(length), length, &shape);
    for (int i = 0; i < shape.nfields; ++i) widths[i] = static_cast<int16_t>(FieldWidth(image, i));
    int key_length = 0;
    if (!CheckKeySpec(key_fields, shape.nfields, widths, &key_length)) {
      errno = EINVAL;
      return -1;
    }
    PutU16(ndx + 8, 4 + key_length);
    std::memcpy(ndx + 10, key_fields, 6);
  }

  const std::string name(table);
  std::string temporary;
  platform::File file;
  for (int attempt = 0; attempt < 100 && !file.IsOpen(); ++attempt) {
    temporary = name + "." + std::to_string(platform::ProcessId()) + "-" +
                std::to_string(attempt) + ".new";
    file = platform::File(platform::CreateExclusive(temporary.c_str()));
    if (!file.IsOpen() && errno != EEXIST) return -1;
  }
  if (!file.IsOpen()) return -1;
  int result = 1;
  const bool with_index = keyspec[0] != '\0' && index[0] != '\0';
  // The header is on the device before the table gets its name; the index's header before
  // the names are; the names (the table's, the index's, the temporary's going) before the lock
  // lets another opener in, so that nothing it then commits can lose its table to a power cut.
  if (!platform::WriteAll(file.Get(), 0, image, static_cast<size_t>(length)) ||
      !platform::SyncFile(file.Get())) {
    result = -1;
  } else {
    platform::RangeLock lock(file.Get(), 0, 32);
    if (!platform::LinkNew(temporary.c_str(), name.c_str())) {
      result = errno == EEXIST ? 0 : -1;
    } else {
      bool made = true;
      if (with_index) {
        platform::File index_file(platform::CreateTruncated(index));
        made = index_file.IsOpen() && platform::WriteAll(index_file.Get(), 0, ndx, sizeof ndx) &&
               platform::SyncFile(index_file.Get());
      }
      // The lock belongs to the open file: it stays while the temporary name goes.
      platform::RemoveFile(temporary.c_str());
      made = made && platform::SyncFolderOf(name.c_str()) &&
             (!with_index || platform::SyncFolderOf(index));
      if (!made) {
        ErrnoKeeper keep;
        if (with_index) platform::RemoveFile(index);
        platform::RemoveFile(name.c_str());
        result = -1;
      }
    }
  }
  ErrnoKeeper keep;
  file.Reset();
  platform::RemoveFile(temporary.c_str());
  return result;
}

}  // namespace

int16_t TLedrix::DB_setup(char* table, char* index, FIELD* fields, char* keyspec) {
  char none[] = "";
  if (index == nullptr) index = none;
  if (keyspec == nullptr) keyspec = none;
  if (table == nullptr || strnlen(table, kPathSize) >= kPathSize ||
      strnlen(index, kPathSize) >= kPathSize) {
    ledrix::ShowSetupFailure(this, ledrix::SetupFailure::kCreateTable);
    return 0;
  }
  bool created_here = false;
  if (!platform::FileExists(table)) {
    const int created = CreateTableWithIndex(table, index, fields, keyspec);
    if (created == -1) {
      ledrix::ShowSetupFailure(this, ledrix::SetupFailure::kCreateTable);
      return 0;
    }
    created_here = created == 1;
    // Created here, or by another program that was quicker: opened as it stands.
  }
  const bool had_index = index[0] != '\0' && platform::FileExists(index);
  if (DB_use(table, none) != 0) {
    ledrix::ShowSetupFailure(this, had_index ? ledrix::SetupFailure::kOpenIndex
                                             : ledrix::SetupFailure::kOpenTable);
    return 0;
  }
  if (created_here) MarkChanged(*this);
  if (index[0] == '\0') return 1;
  if (AttachOrBuildIndex(*this, index, keyspec) == -2) {
    DB_close();
    ledrix::ShowSetupFailure(this, ledrix::SetupFailure::kOpenIndex);
    return 0;
  }
  return 1;
}
