// Setting up a table with its index: create or open what is there, and tell the user when
// that fails.
#include "file_io.h"
#include "frame.h"
#include "table_internal.h"

int16_t TLedrix::DB_setup(char* table, char* index, FIELD* fields, char* keyspec) {
  char none[] = "";
  if (index == nullptr) index = none;
  if (table == nullptr || !platform::FileExists(table)) {
    if (DB_creat(table, fields) == 0) {
      DB_creat_index(index, keyspec);
      return 1;
    }
    ledrix::ShowSetupFailure(this, ledrix::SetupFailure::kCreateTable);
    return 0;
  }
  if (!platform::FileExists(index)) {
    if (DB_use(table, none) == 0) {
      DB_creat_index(index, keyspec);
      return 1;
    }
    ledrix::ShowSetupFailure(this, ledrix::SetupFailure::kOpenTable);
    return 0;
  }
  if (DB_use(table, index) == 0) return 1;
  ledrix::ShowSetupFailure(this, ledrix::SetupFailure::kOpenIndex);
  return 0;
}
