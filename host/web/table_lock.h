// SPDX-License-Identifier: MIT
// The lock the web application holds around its work on the chart table: pages that only read
// share it, a change has it alone, as the command line's readers and writers share or hold the
// table file. Waiting changes go before newly arriving readers, so that a stream of list and
// chart pages cannot keep a save out for ever. Meets the standard's SharedMutex requirements
// (std::shared_lock, std::unique_lock).
#ifndef HOST_WEB_TABLE_LOCK_H
#define HOST_WEB_TABLE_LOCK_H

#include <pthread.h>

namespace host::web {

class TableLock {
public:
  TableLock();
  ~TableLock();
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

  // Alone: waits for the readers under way and keeps new ones out until unlock.
  void lock();
  void unlock();
  // Shared with other readers: waits while a change holds it or waits for it.
  void lock_shared();
  void unlock_shared();

private:
  pthread_rwlock_t lock_;
};

}  // namespace host::web

#endif
