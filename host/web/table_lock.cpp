// SPDX-License-Identifier: MIT
// The readers/writer lock of the web application's table work; see table_lock.h.
#include "web/table_lock.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <sched.h>

#include "engine/text/errors.h"

namespace host::web {
namespace {

void Check(int rc, const char* what) {
  if (rc != 0) throw MachineError(std::string("the table lock: ") + what + ": " + std::strerror(rc));
}

}  // namespace

TableLock::TableLock() {
  pthread_rwlockattr_t attr;
  Check(pthread_rwlockattr_init(&attr), "attributes");
  // glibc's default lets readers in while a writer waits, which starves the writer under a
  // steady load of pages.
  pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
  const int rc = pthread_rwlock_init(&lock_, &attr);
  pthread_rwlockattr_destroy(&attr);
  Check(rc, "init");
}

TableLock::~TableLock() { pthread_rwlock_destroy(&lock_); }

void TableLock::lock() { Check(pthread_rwlock_wrlock(&lock_), "lock"); }
void TableLock::unlock() { pthread_rwlock_unlock(&lock_); }
void TableLock::lock_shared() {
  int rc;
  // EAGAIN: the most readers the lock counts are in; wait for one to leave.
  while ((rc = pthread_rwlock_rdlock(&lock_)) == EAGAIN) sched_yield();
  Check(rc, "lock_shared");
}
void TableLock::unlock_shared() { pthread_rwlock_unlock(&lock_); }

}  // namespace host::web
