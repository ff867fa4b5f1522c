// SPDX-License-Identifier: MIT
// Whether an index header fits the open table: the layout checks of dbase_format.h on the
// object's fields.
#include "table_internal.h"

namespace ledrix::internal {

bool ValidKeySpec(const TLedrix& t, const uint8_t* key_fields, int* key_length) {
  return CheckKeySpec(key_fields, t.nfields, t.fieldlen, key_length);
}

IndexState IndexHeaderState(const TLedrix& t, const uint8_t* ndx, int64_t file_size) {
  return CheckIndexHeader(ndx, file_size, t.nfields, t.fieldlen, RecordCount(t));
}

}  // namespace ledrix::internal
