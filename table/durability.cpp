// SPDX-License-Identifier: MIT
// When the table's writes reach the device: the syncs between the steps of each writer, and
// the relaxation a host may ask for while it loads many records (DB_relax_sync).
#include <unordered_set>

#include "bulk_append.h"
#include "file_io.h"
#include "table_internal.h"

namespace ledrix::internal {

namespace {

SpinLock relaxed_busy;
std::unordered_set<const TLedrix*>& RelaxedObjects() {
  static auto* objects = new std::unordered_set<const TLedrix*>;
  return *objects;
}

}  // namespace

bool IsRelaxed(const TLedrix& t) {
  SpinGuard guard(relaxed_busy);
  return RelaxedObjects().count(&t) != 0;
}

void ForgetRelaxed(const TLedrix& t) {
  SpinGuard guard(relaxed_busy);
  RelaxedObjects().erase(&t);
}

bool SyncFiles(const TLedrix& t, uint8_t which, bool always) {
  if (!always && IsRelaxed(t)) return true;
  if ((which & kSyncTable) && !platform::SyncFile(t.hdbf)) return false;
  return !((which & kSyncIndex) && HasIndex(t)) || platform::SyncFile(t.hndx);
}

bool RebuildIndexDurably(TLedrix& t, int32_t count) {
  return WriteIndexHeader(t, kIndexBusy) && SyncFiles(t, kSyncIndex, true) &&
         RebuildIndex(t, count) && SyncFiles(t, kSyncIndex, true) &&
         WriteIndexHeader(t, 0) && SyncFiles(t, kSyncIndex, true);
}

}  // namespace ledrix::internal

using namespace ledrix::internal;

extern "C" int16_t DB_relax_sync(TLedrix* table, int16_t relax) {
  if (table == nullptr) {
    errno = EINVAL;
    return -1;
  }
  if (relax != 0) {
    SpinGuard guard(relaxed_busy);
    RelaxedObjects().insert(table);
    return 0;
  }
  const bool was = IsRelaxed(*table);
  ForgetRelaxed(*table);
  // What was written meanwhile reaches the device now.
  if (was && table->isopen && ChangesOf(*table) != 0 &&
      !SyncFiles(*table, kSyncTable | kSyncIndex, true)) {
    return -1;
  }
  return 0;
}
