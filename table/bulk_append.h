// SPDX-License-Identifier: MIT
// Appending many records to a table in one call, for hosts that load thousands of records at
// once (an import). The files end exactly as the same records appended one by one would leave
// them, at a small part of the cost: the records go out in a few large writes and the new keys
// are merged into the index in one pass, where one append at a time re-reads the headers and
// moves index entries for each record.
#ifndef LEDRIX_BULK_APPEND_H
#define LEDRIX_BULK_APPEND_H

#include <cstdint>

#include "ledrix.h"

extern "C" {

// DB_append_records: appends `count` records to the open table `table`.
//
// Given:
//   table      an open TLedrix object, with or without an index attached
//   flat       `count` flat records one after another, each in the layout DB_CtoDBF reads
//              (every field at its slot width and a zero byte; dates in the library's date
//              order; edition 01 date slots of 10 characters)
//   flat_size  the size of one flat record in bytes, which must be the table's (so that a
//              caller built for another field list is refused, not read beyond its buffer)
//   count      number of records, 0 or more
//
// Returned (function value):
//   0   the records are appended: the table file, its header and the index file are byte for
//       byte what `count` times DB_CtoDBF of the next flat record followed by DB_append would
//       have made of them (record images, record count, index entries and their order, equal
//       keys after the ones already there and in the order given). The last record given is
//       current (at its index position with an index), its fields in the field buffers.
//       count 0: nothing is done.
//   -1  nothing is appended: the files hold what they held before the call and the object's
//       counts, position and field buffers are as before. errno: EINVAL (no table open, a
//       negative count, a null `flat`, a `flat_size` that is not the table's), EFBIG (the
//       record count would pass the largest 32-bit count), ENOMEM (no memory for the new
//       index entries), else the system's reason for a failed write (ENOSPC, EFBIG, EACCES or
//       EROFS for a table that may only be read, ...).
//   -2  the header on disk is damaged; nothing is written.
//
// Under the writers' lock of the table for the whole call, so that other objects and programs
// appending to the table never share a slot with these records. Yields (MsgLoop) once per
// record converted, at intervals while the new keys are sorted, and once per block of index
// entries written. Memory: the new index entries (4 + key length bytes each) and 12 bytes each
// to sort them, a copy of the old entries, and buffers of a few MiB; the merged index is not
// held but written a block at a time as the merge makes it. (An index whose keys hold zero
// bytes or whose entries are out of order is merged whole in memory instead.)
//
// Stopped at any instant (the program killed), the table opens with every record it held
// before the call: the records are written beyond the record count first, the count that
// makes them visible last. The new index entries are written while the index header is marked
// busy, and the index's count is written before the table's, so that an index caught in the
// middle is known to be incomplete or stale and is rebuilt by DB_setup.
LEDRIX_API int16_t DB_append_records(TLedrix* table, const char* flat, int32_t flat_size,
                                     int32_t count);

// DB_relax_sync: lets the record writes of one object skip their syncs, for bulk work where
// the caller accepts the risk (a load it can run again from its source). Off by default.
//
// Given:
//   table   a TLedrix object, open or not (the setting belongs to the object, lasts across
//           DB_use and DB_close, and ends with the object)
//   relax   1: relax; 0: back to synced writes (the default)
//
// Returned (function value):
//   0   done. Relaxed, DB_append, DB_append_records, DB_write (DB_delete, DB_recall) and
//       DB_saveheader keep the order of their writes, which a killed program survives as
//       before, but do not wait for the device between them: after a power cut or a crash
//       of the system the records written since the last sync may be missing, or counted with
//       zeros or parts of other writes in their place, and an index may need a rebuild
//       (DB_setup). The reorganising calls (DB_pack, DB_zap, DB_reindex, DB_creat_index,
//       DB_creat, DB_setup) keep all their syncs. DB_close, and a call with relax 0 on an
//       open object, sync both files before they return.
//   -1  `table` is null (errno EINVAL), or the sync of a call with relax 0 failed (errno).
LEDRIX_API int16_t DB_relax_sync(TLedrix* table, int16_t relax);

}  // extern "C"

#endif  // LEDRIX_BULK_APPEND_H
